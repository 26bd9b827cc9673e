// Saves that fail part-way: injected write and sync faults (loop N = 1, 2, ...),
// a process killed in the middle of a save, a document file that is read-only.
// After each, the file must pass PRAGMA integrity_check and hold the old or
// the new content of every block, and a failed save must keep every edit.
#include <csignal>
#include <random>
#include <sys/stat.h>

#include <wx/filefn.h>

#include "testsupport/faultvfs.h"
#include "testsupport/store.h"

namespace {

constexpr int kPages = 12;

std::string pageBody(const char* version, int i) {
  return std::string("<p>") + version + " page " + std::to_string(i) + "</p>" +
         std::string(200 + 37 * i, 'x');
}

class DatabaseFault : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    FaultVfs::install();
    path = scratch.file("doc.vesk");
  }
  void TearDown() override {
    FaultVfs::disarm();
    StoreTest::TearDown();
  }

  // A saved document with pages 4 .. 4+kPages-1 holding the "old" bodies.
  void makeBase(const wxString& password = wxString()) {
    auto doc = newSavedDocument(path);
    doc->setProjectInt(Key::comp, 1);
    if (!password.empty()) {
      ASSERT_TRUE(doc->setPassword(cipherFor(*doc, password, "rr"), password));
    }
    for (int i = 0; i < kPages; ++i) {
      Node* n = doc->newNode(1);
      doc->getNode(1)->editChildren(n->id, ChildEdit::append, 0);
      n->setBodyBytes(pageBody("old", i));
    }
    ASSERT_TRUE(doc->saveAll());
    doc->close();
    base = readFile(path);
  }
  void restoreBase() {
    ::unlink((path + "-journal").fn_str());
    ::unlink((path + ".$$$").fn_str());
    writeFile(path, base);
  }
  std::unique_ptr<Database> openDoc(const wxString& file, const wxString& password = wxString()) {
    auto doc = std::make_unique<Database>(defaults.get());
    if (doc->open(file) != 0) return nullptr;
    if (!password.empty()) doc->setCrypt(cipherFor(*doc, password, "rr"));
    return doc;
  }
  // The edits of one trial: every page's body, one deletion, one new page, a project value.
  static void edit(Database& doc) {
    for (int i = 0; i < kPages; ++i)
      if (i != 3) doc.getNode(4 + i)->setBodyBytes(pageBody("new", i));
    doc.deleteNodes({4 + 3});
    doc.newNode(1)->setBodyText("<p>added</p>");
    doc.setProjectAttr(Key::Tbg, "ABCDEF");
  }
  // Whether the file is whole and each block holds its old or its new content;
  // with `allNew` every block must be new.
  void expectOldOrNew(const wxString& file, const wxString& password, bool allNew) {
    EXPECT_EQ(sqliteQuery(file, "pragma integrity_check"), "ok\n");
    auto doc = openDoc(file, password);
    ASSERT_NE(doc, nullptr);
    for (int i = 0; i < kPages; ++i) {
      Node* n = doc->getNode(4 + i);
      if (i == 3) {
        if (allNew) {
          EXPECT_EQ(n, nullptr);
        }
        if (!n) continue;
      }
      ASSERT_NE(n, nullptr) << i;
      const std::string& body = n->body();
      bool isNew = body == pageBody("new", i), isOld = body == pageBody("old", i);
      EXPECT_TRUE(allNew ? isNew : (isNew || isOld)) << "page " << i << ": " << body.substr(0, 30);
    }
    if (allNew) {
      EXPECT_EQ(doc->getProjectAttr(Key::Tbg), "ABCDEF");
      ASSERT_NE(doc->getNode(4 + kPages), nullptr);
      EXPECT_EQ(doc->getNode(4 + kPages)->body(), "<p>added</p>");
    }
  }

  wxString path;
  std::string base;
};

// Runs `trial` with the Nth write or sync failing, N = 1, 2, ... until a
// trial no longer reaches the fault; returns how many trials failed.
template <class Trial>
int eachFault(bool sticky, Trial trial) {
  int failures = 0;
  for (int n = 1; n < 500; ++n) {
    SCOPED_TRACE("fault at write/sync " + std::to_string(n) + (sticky ? " (sticky)" : ""));
    if (!trial(n, sticky)) break;
    ++failures;
  }
  return failures;
}

TEST_F(DatabaseFault, InPlaceSaveFailsCleanlyAtEveryWriteAndSync) {
  makeBase();
  for (bool sticky : {false, true}) {
    int failures = eachFault(sticky, [&](int n, bool stickyFault) {
      restoreBase();
      auto doc = openDoc(path);
      edit(*doc);
      FaultVfs::arm(n, stickyFault);
      bool saved = doc->saveAll();
      bool fired = FaultVfs::hasFired();
      FaultVfs::disarm();
      if (fired) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(doc->isModified());
        EXPECT_EQ(doc->getNode(4)->body(), pageBody("new", 0));  // the edit is still in memory
        expectOldOrNew(path, "", false);
        EXPECT_TRUE(doc->saveAll());  // and a later save writes all of it
      } else {
        EXPECT_TRUE(saved);
      }
      doc.reset();
      expectOldOrNew(path, "", true);
      return fired;
    });
    EXPECT_GT(failures, 3);
  }
}

TEST_F(DatabaseFault, PasswordChangeFailsCleanlyAtEveryWriteAndSync) {
  makeBase("old");
  int failures = eachFault(false, [&](int n, bool) {
    restoreBase();
    auto doc = openDoc(path, "old");
    doc->getNode(4)->setBodyBytes(pageBody("new", 0));
    FaultVfs::arm(n);
    bool changed = doc->setPassword(cipherFor(*doc, "new", "rr"), "new");
    bool fired = FaultVfs::hasFired();
    FaultVfs::disarm();
    EXPECT_FALSE(wxFileExists(path + ".$$$"));
    if (fired) {
      EXPECT_FALSE(changed);
      EXPECT_EQ(sqliteQuery(path, "pragma integrity_check"), "ok\n");
      // The file still opens with the old password and reads back whole.
      auto old = openDoc(path, "old");
      EXPECT_EQ(old->getProjectAttr(Key::pwd), passwordCheckValue("old", old->dbid()));
      for (int i = 1; i < kPages; ++i) EXPECT_EQ(old->getNode(4 + i)->body(), pageBody("old", i));
      old.reset();
      EXPECT_TRUE(doc->isModified());
      EXPECT_TRUE(doc->setPassword(cipherFor(*doc, "new", "rr"), "new"));
    } else {
      EXPECT_TRUE(changed);
    }
    doc.reset();
    auto now = openDoc(path, "new");
    EXPECT_EQ(now->getProjectAttr(Key::pwd), passwordCheckValue("new", now->dbid()));
    EXPECT_EQ(now->getNode(4)->body(), pageBody("new", 0));
    for (int i = 1; i < kPages; ++i) EXPECT_EQ(now->getNode(4 + i)->body(), pageBody("old", i));
    return fired;
  });
  EXPECT_GT(failures, 3);
}

TEST_F(DatabaseFault, SaveCopyAndFirstSaveFailCleanly) {
  makeBase();
  wxString copy = scratch.file("copy.vesk");
  int failures = eachFault(false, [&](int n, bool) {
    restoreBase();
    ::unlink((copy).fn_str());
    writeFile(copy, "an older file");
    auto doc = openDoc(path);
    doc->getNode(4)->setBodyBytes(pageBody("new", 0));
    FaultVfs::arm(n);
    bool copied = doc->saveCopy(copy);
    bool fired = FaultVfs::hasFired();
    FaultVfs::disarm();
    EXPECT_FALSE(wxFileExists(copy + ".$$$"));
    if (fired && !copied) {
      EXPECT_EQ(readFile(copy), "an older file");
      EXPECT_TRUE(doc->saveAll());  // the document still saves
    }
    if (copied) {
      auto c = openDoc(copy);
      if (!c) {
        ADD_FAILURE() << "the copy does not open";
        return fired;
      }
      EXPECT_EQ(c->getNode(4)->body(), pageBody("new", 0));
      EXPECT_EQ(sqliteQuery(copy, "pragma integrity_check"), "ok\n");
    }
    return fired;
  });
  EXPECT_GT(failures, 3);

  wxString fresh = scratch.file("fresh.vesk");
  failures = eachFault(false, [&](int n, bool) {
    ::unlink((fresh).fn_str());
    Database doc(defaults.get());
    doc.initNew();
    doc.fileName = fresh;
    doc.getNode(2)->setBodyText("<p>first words</p>");
    FaultVfs::arm(n);
    bool saved = doc.saveAll();
    bool fired = FaultVfs::hasFired();
    FaultVfs::disarm();
    if (fired) {
      EXPECT_FALSE(saved);
      EXPECT_FALSE(wxFileExists(fresh));
      EXPECT_FALSE(wxFileExists(fresh + ".$$$"));
      EXPECT_TRUE(doc.isNew);
      EXPECT_TRUE(doc.saveAll());
    }
    auto reread = openDoc(fresh);
    EXPECT_EQ(reread->getNode(2)->body(), "<p>first words</p>");
    return fired;
  });
  EXPECT_GT(failures, 3);
}

// A child process that saves round after round until it is killed.
void saveRoundsForever(const wxString& file, IniPropSimple* defaults, bool passwords) {
  Database doc(defaults);
  if (doc.open(file) != 0) _exit(3);
  if (passwords) {
    // The file holds whichever password the previous (killed) child left.
    bool isA = doc.getProjectAttr(Key::pwd) == passwordCheckValue("a", doc.dbid());
    doc.setCrypt(StoreTest::cipherFor(doc, isA ? "a" : "b", "rr"));
    for (int round = 0;; ++round) {
      const char* next = doc.getProjectAttr(Key::pwd) == passwordCheckValue("a", doc.dbid()) ? "b" : "a";
      doc.getNode(4)->setBodyBytes(pageBody(next, 0));
      if (!doc.setPassword(StoreTest::cipherFor(doc, next, "rr"), next)) _exit(4);
    }
  }
  for (int round = 0;; ++round) {
    std::string version = "r" + std::to_string(round);
    for (int i = 0; i < kPages; ++i)
      doc.getNode(4 + i)->setBodyBytes(pageBody(version.c_str(), i) + std::string(20000, 'y'));
    if (!doc.saveAll()) _exit(5);
  }
}

TEST_F(DatabaseFault, KilledMidSaveLeavesOneWholeVersion) {
  makeBase();
  std::mt19937 gen(42);
  for (int trial = 0; trial < 8; ++trial) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveRoundsForever(path, defaults.get(), false);
    usleep(20000 + gen() % 150000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(sqliteQuery(path, "pragma integrity_check"), "ok\n");
    auto doc = openDoc(path);
    ASSERT_NE(doc, nullptr);
    // Every block from one and the same round (the blocks are one transaction).
    std::string first = doc->getNode(4)->body();
    std::string version = first.substr(3, first.find(' ') - 3);
    for (int i = 0; i < kPages; ++i) {
      std::string expected = pageBody(version.c_str(), i) + (version == "old" ? "" : std::string(20000, 'y'));
      EXPECT_EQ(doc->getNode(4 + i)->body(), expected) << "page " << i << " of round " << version;
    }
  }
}

TEST_F(DatabaseFault, KilledMidPasswordChangeOpensWithOneOfThePasswords) {
  makeBase("a");
  std::mt19937 gen(7);
  for (int trial = 0; trial < 8; ++trial) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveRoundsForever(path, defaults.get(), true);
    usleep(10000 + gen() % 100000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(sqliteQuery(path, "pragma integrity_check"), "ok\n");
    auto probe = openDoc(path);
    ASSERT_NE(probe, nullptr);
    wxString password = probe->getProjectAttr(Key::pwd) == passwordCheckValue("a", probe->dbid()) ? "a" : "b";
    ASSERT_EQ(probe->getProjectAttr(Key::pwd), passwordCheckValue(password, probe->dbid()));
    probe.reset();
    auto doc = openDoc(path, password);
    std::string body = doc->getNode(4)->body();
    EXPECT_TRUE(body == pageBody("a", 0) || body == pageBody("b", 0) || body == pageBody("old", 0))
        << body.substr(0, 20);
    for (int i = 1; i < kPages; ++i) EXPECT_EQ(doc->getNode(4 + i)->body(), pageBody("old", i));
    ::unlink((path + ".$$$").fn_str());  // what a killed change leaves beside the document
  }
}

// A process killed mid-transaction leaves a hot journal beside its file.
// Replacing that file by rename must not leave the journal there: SQLite
// would play the old file's pages back into the new one.
TEST_F(DatabaseFault, HotJournalOfAReplacedFileIsNotPlayedIntoTheCopy) {
  makeBase();
  wxString target = scratch.file("target.vesk");
  writeFile(target, base);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* c = nullptr;
    sqlite3_open(target.utf8_str(), &c);
    sqlite3_exec(c, "pragma cache_size=1; begin; update block set body=zeroblob(3000), hdr=NULL;", nullptr,
                 nullptr, nullptr);
    _exit(0);  // no commit, no rollback: as if killed
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(wxFileExists(target + "-journal"));

  auto doc = openDoc(path);
  for (int i = 0; i < kPages; ++i) doc->getNode(4 + i)->setBodyBytes(pageBody("new", i));
  ASSERT_TRUE(doc->saveCopy(target));
  EXPECT_EQ(sqliteQuery(target, "pragma integrity_check"), "ok\n");
  auto copy = openDoc(target);
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < kPages; ++i) EXPECT_EQ(copy->getNode(4 + i)->body(), pageBody("new", i));
}

TEST_F(DatabaseFault, ReadOnlyDocumentReportsFailureAndKeepsEdits) {
  makeBase();
  // As root the file's mode does not stop writes: the check runs as "nobody".
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    Database doc(defaults.get());
    if (doc.open(path) != 0) _exit(11);
    doc.getNode(4)->setBodyBytes(pageBody("new", 0));
    doc.getNode(5)->setAttr(Key::cap, "renamed");
    doc.setProjectAttr(Key::Tbg, "ABCDEF");
    if (doc.saveAll()) _exit(12);
    if (!doc.isModified() || !doc.projectDirty) _exit(13);
    if (doc.getNode(4)->body() != pageBody("new", 0)) _exit(14);
    if (doc.getNode(5)->getAttr(Key::cap) != "renamed" || doc.getNode(5)->state == 0) _exit(15);
    if (doc.setPassword(StoreTest::cipherFor(doc, "pw", "rr"), "pw")) _exit(16);
    if (!doc.getProjectAttr(Key::pwd).empty() || doc.crypt) _exit(17);
    if (doc.saveAll()) _exit(18);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed is the exit code's line";
  chmod(path.fn_str(), 0644);
  EXPECT_EQ(readFile(path), base);
}

}  // namespace
