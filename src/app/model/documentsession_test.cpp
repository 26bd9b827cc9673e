// The document decisions of the main window against real documents in a
// scratch folder; the sqlite3 command line reads back what was written.
#include "app/model/documentsession.h"
#include "core/scopedglobal.h"

#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include <wx/filefn.h>

#include "core/log.h"
#include "testsupport/store.h"

namespace {

// makeDocument hands back only a path, so a test opens the file through a Database of its own and
// sees what was really stored. The other two helpers steer that Database: one makes its saves
// fail, the other plays the user at the password prompt.
class DocumentSessionTest : public StoreTest {
 protected:
  // A saved document whose root caption is `caption`, protected when `password` is given.
  wxString makeDocument(const wxString& name, const wxString& caption, const wxString& password = {}) {
    wxString path = scratch.file(name);
    auto doc = newSavedDocument(path);
    // Node 1 is the root; tests read its caption back after an open as proof that the content, and
    // not just the file, was read.
    doc->getNode(1)->setAttr(Key::cap, caption);
    EXPECT_TRUE(doc->saveAll());
    // An empty password leaves the file unprotected. The mode "rr" is what a later open must find
    // again in crypt->mode.
    if (!password.empty()) {
      EXPECT_TRUE(doc->setPassword(cipherFor(*doc, password, "rr"), password));
    }
    return path;
  }
  // Makes every later write on this connection fail while reading still works, so a save can be
  // made to fail without touching the file's permissions. It holds for the one connection, so call
  // it after the document is opened; the sqlite3 command line that checks the file is not
  // affected.
  static void makeReadOnly(Database& doc) {
    sqlite3_exec(doc.db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  }
  // A prompt that gives `password`, or is cancelled when that is empty. The lambda copies the
  // pointer `asked`, not the counter, so the counter must outlive the prompt.
  static DocumentSession::PasswordPrompt answer(const wxString& password, int* asked = nullptr) {
    return [=](wxString& out) {
      if (asked) ++*asked;
      out = password;
      return !password.empty();
    };
  }
};

TEST_F(DocumentSessionTest, OpenFailuresNameTheirTextsAndLeaveTheDocumentClosed) {
  wxString newer = makeDocument("newer.vesk", "x");
  // Only the version is changed, so the file is in all else a good document and nothing but its
  // version can be the reason for the refusal.
  sqliteQuery(newer, "update project set value='3.0' where name='version'");
  wxString foreign = scratch.file("foreign.vesk");
  // One foreign table makes this a valid SQLite file that is still no document, which must get
  // another text than a missing file.
  sqliteQuery(foreign, "create table other(a)");
  struct Case {
    wxString path;
    const char* key;
  } cases[] = {
      {scratch.file("missing.vesk"), "s.OpenErrorNotFound"},
      {newer, "s.OpenErrorVersion"},
      {foreign, "s.OpenErrorNotQuenvel"},
      {scratch.file(""), "s.OpenErrorFolder"},  // the scratch folder itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new Database for each row: the check for an empty fileName would prove nothing on one that
    // an earlier row had used. The prompt would give a password, so no failure here can be a
    // cancelled prompt in disguise.
    Database doc(defaults.get());
    auto result = DocumentSession(&doc).open(c.path, answer("never"));
    EXPECT_EQ(result.status, DocumentSession::Open::failed);
    EXPECT_EQ(result.messageKey, c.key);
    EXPECT_FALSE(doc.isOpen());
    EXPECT_TRUE(doc.fileName.empty()) << "the failed path stays behind";
  }
}

// The same file is opened three times: with the right password, with a cancelled prompt, and after
// its cipher was renamed. The renaming has to come last, as it makes the file unreadable for the
// other two cases.
TEST_F(DocumentSessionTest, ProtectedDocumentIsReadWithThePromptedPasswordOrClosed) {
  wxString path = makeDocument("secret.vesk", "Hidden caption", "s3cret");
  // Makes sure that the helper really protected the file; on a plain one the first open would
  // succeed without proving anything. The sqlite3 output ends in a line break, hence "1\n".
  ASSERT_EQ(sqliteQuery(path, "select count(*) from project where name='pwd' and value<>''"), "1\n");
  {
    Database doc(defaults.get());
    int asked = 0;
    auto result = DocumentSession(&doc).open(path, answer("s3cret", &asked));
    ASSERT_EQ(result.status, DocumentSession::Open::opened);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(doc.crypt, nullptr);
    EXPECT_EQ(doc.crypt->mode, "rr");
    // The caption comes out right only if the nodes were deciphered with the prompted password.
    EXPECT_EQ(doc.getNode(1)->getAttr(Key::cap), "Hidden caption");
  }
  {
    Database doc(defaults.get());
    auto result = DocumentSession(&doc).open(path, answer(""));
    EXPECT_EQ(result.status, DocumentSession::Open::cancelled);
    EXPECT_TRUE(result.messageKey.empty());
    EXPECT_FALSE(doc.isOpen());
  }
  // Replaces the stored cipher name by one that open() answers with unsupported. The password
  // given below is still the right one, so the cipher alone decides the result.
  sqliteQuery(path, "update project set value='des,md5,rr' where name='c_algo'");
  {
    Database doc(defaults.get());
    int asked = 0;
    auto result = DocumentSession(&doc).open(path, answer("s3cret", &asked));
    EXPECT_EQ(result.status, DocumentSession::Open::unsupported);
    EXPECT_EQ(result.messageKey, "s.pwd.notSupported");
    EXPECT_EQ(asked, 0) << "no password is asked for a cipher that cannot be read";
    EXPECT_FALSE(doc.isOpen());
  }
}

// The window reads the file's nodes on a thread of its own; the password is
// still asked on the caller's thread, after the read, and a failure of the
// read is reported as it is without one.
TEST_F(DocumentSessionTest, TheReaderReadsTheNodesOffTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  struct Case {
    wxString path;
    DocumentSession::Open status;
    // Null marks a row whose open must fail; the checks below take both isOpen() and whether to
    // look at the prompt from it.
    const char* caption;
  } cases[] = {
      {makeDocument("secret.vesk", "Hidden caption", "s3cret"), DocumentSession::Open::opened,
       "Hidden caption"},
      {scratch.file("missing.vesk"), DocumentSession::Open::failed, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.utf8_string());
    Database doc(defaults.get());
    int reads = 0;
    // Stays empty when the prompt is never called, which a plain thread id could not tell apart
    // from a call.
    std::optional<std::thread::id> prompted;
    auto result = DocumentSession(&doc).open(
        c.path,
        [&](wxString& out) {
          prompted = std::this_thread::get_id();
          EXPECT_EQ(reads, 1) << "the nodes are read before the password is asked";
          out = "s3cret";
          return true;
        },
        [&](const std::function<void()>& read) {
          ++reads;
          // The join is needed twice over: open() goes on once the reader returns, so the reading
          // must be done by then, and a std::thread destroyed without a join ends the program.
          std::thread(read).join();
        });
    // Holds for the missing file too: its failure is found inside the read and has to come back
    // from the other thread.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(doc.isOpen(), c.caption != nullptr);
    if (c.caption) {
      EXPECT_EQ(prompted, caller);
      EXPECT_EQ(doc.getNode(1)->getAttr(Key::cap), c.caption);
    }
  }
}

TEST_F(DocumentSessionTest, SaveWritesOnlyAModifiedDocumentAndNamesANewOne) {
  wxString path = makeDocument("plain.vesk", "Root");
  Database doc(defaults.get());
  DocumentSession session(&doc);
  // An unprotected document needs no prompt. Calling an empty std::function would throw, so
  // passing nullptr also checks that none is asked for.
  ASSERT_EQ(session.open(path, nullptr).status, DocumentSession::Open::opened);
  // Starts as true so that the false expected further down can come only from save() clearing it.
  bool named = true;
  auto never = []() -> wxString {
    ADD_FAILURE() << "a named document is never asked for a name";
    return {};
  };
  EXPECT_EQ(session.save(never, named), DocumentSession::Save::notModified);
  // The second argument makes a difference for notModified: the user is told that there was
  // nothing to save, the autosave stays silent.
  EXPECT_EQ(DocumentSession::saveTipKey(DocumentSession::Save::notModified, true), "s.NotModified");
  EXPECT_EQ(DocumentSession::saveTipKey(DocumentSession::Save::saved, true), "s.Saved");
  EXPECT_EQ(DocumentSession::saveTipKey(DocumentSession::Save::saved, false), "s.Saved") << "autosave";
  EXPECT_EQ(DocumentSession::saveTipKey(DocumentSession::Save::notModified, false), "");
  EXPECT_EQ(DocumentSession::saveTipKey(DocumentSession::Save::failed, false), "");
  doc.setProjectInt(Key::grp, 42);
  EXPECT_EQ(session.save(never, named), DocumentSession::Save::saved);
  EXPECT_FALSE(named);
  // Read by another process, so the value must have reached the file and not just the document in
  // memory.
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='grp'"), "42\n");

  Database fresh(defaults.get());
  // A new document is open but has no file name, the one state in which save() turns to its
  // prompt.
  fresh.initNew();
  DocumentSession newSession(&fresh);
  // An empty name means the prompt was cancelled. The document must stay open and unharmed,
  // because the next save, with a name, is made on the same one.
  EXPECT_EQ(newSession.save([] { return wxString(); }, named), DocumentSession::Save::noFileName);
  EXPECT_TRUE(fresh.isOpen());
  wxString target = scratch.file("named.vesk");
  EXPECT_EQ(newSession.save([&] { return target; }, named), DocumentSession::Save::saved);
  EXPECT_TRUE(named);
  EXPECT_EQ(fresh.fileName, target);
  // The root node is the row with id 1, so the new file holds the document's content and not only
  // its tables.
  EXPECT_EQ(sqliteQuery(target, "select count(*) from block where id=1"), "1\n");
}

TEST_F(DocumentSessionTest, CloseFollowsTheAnswerAndNeverDropsAFailedSave) {
  // Each row gives the flag, the user's answer and the hindrance, then what close() must come to.
  // The numbers are those of CloseAnswer: 2 closed, 8 closed unsaved, 16 still open. Where the
  // flag is not '0' the answer is 0, since the question must not be put.
  struct Case {
    const char* name;
    wxChar flag;
    int answer;        // the question's answer (flag '0')
    bool readOnly;     // the save fails
    bool newDocument;  // without a file; its name prompt is cancelled
    int code;
    const char* key;
    bool stillOpen;
  } cases[] = {
      {"cancel keeps it open", '0', 16, false, false, 16, "", true},
      {"no closes unsaved", '0', 8, false, false, 8, "", false},
      {"yes saves and closes", '0', 2, false, false, 2, "", false},
      {"flag 2 saves without asking", '2', 0, false, false, 2, "", false},
      {"a failed save keeps it open and says so", '2', 0, true, false, 16, "s.SaveFailed", true},
      {"flag 1 does not drop a failed save either", '1', 0, true, false, 16, "s.SaveFailed", true},
      {"flag 1 closes a new document whose name is not given", '1', 0, false, true, 8, "", false},
      {"flag 2 keeps a new document whose name is not given", '2', 0, false, true, 16, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's name is part of the file name, so no row finds the grp value that an earlier one
    // saved.
    wxString path = makeDocument(wxString("close-") + c.name + ".vesk", "Root");
    Database doc(defaults.get());
    DocumentSession session(&doc);
    if (c.newDocument) {
      doc.initNew();
    } else {
      ASSERT_EQ(session.open(path, nullptr).status, DocumentSession::Open::opened);
      if (c.readOnly) makeReadOnly(doc);
    }
    // Gives close() something to lose. The value 7 later shows in the file whether the change was
    // saved or dropped.
    doc.setProjectInt(Key::grp, 7);
    int asked = 0;
    bool named = false;
    auto result = session.close(
        c.flag,
        [&] {
          ++asked;
          return c.answer;
        },
        [] { return wxString(); }, named);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.messageKey, c.key);
    EXPECT_EQ(asked, c.flag == '0' ? 1 : 0);
    EXPECT_EQ(doc.isOpen(), c.stillOpen);
    if (c.stillOpen) {
      EXPECT_TRUE(doc.isModified()) << "the changes are still there";
    }
    if (!c.newDocument) {
      // The file holds the 7 exactly when the code is 2. After a failed save, a cancel or a "no"
      // it must be as it was: for code 16 the change lives on in the open document, for code 8 it
      // is gone.
      EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='grp' and value='7'"),
                c.code == 2 ? "1\n" : "0\n");
    }
  }
  Database empty(defaults.get());
  bool named = false;
  // With nothing open the answer is closedUnsaved, even for the flag that asks. Both callbacks are
  // null, so calling either would throw.
  EXPECT_EQ(DocumentSession(&empty).close('0', nullptr, nullptr, named).code, 8);
}

TEST_F(DocumentSessionTest, SaveAsContinuesInTheCopyAndLeavesTheOriginal) {
  wxString path = makeDocument("original.vesk", "Root");
  Database doc(defaults.get());
  DocumentSession session(&doc);
  ASSERT_EQ(session.open(path, nullptr).status, DocumentSession::Open::opened);
  wxString copy = scratch.file("copy.vesk");
  ASSERT_TRUE(session.saveAs(copy));
  EXPECT_EQ(doc.fileName, copy);
  // Changed after saveAs(), so the next save shows which file the document is now on: the copy
  // must get the 9 and the original no grp row at all.
  doc.setProjectInt(Key::grp, 9);
  bool named = false;
  EXPECT_EQ(session.save(nullptr, named), DocumentSession::Save::saved);
  EXPECT_EQ(sqliteQuery(copy, "select value from project where name='grp'"), "9\n");
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='grp'"), "0\n");
  // The folder does not exist, so the copy cannot be written. The document must then keep both its
  // file name and an open connection, or the next save would fail as well.
  EXPECT_FALSE(session.saveAs(scratch.file("no-such-folder/x.vesk")));
  EXPECT_EQ(doc.fileName, copy) << "a failed copy leaves the document on its file";
  EXPECT_NE(doc.db, nullptr);
}

TEST_F(DocumentSessionTest, CopyToLeavesTheDocumentOnItsOwnFile) {
  wxString path = makeDocument("kept.vesk", "Root");
  Database doc(defaults.get());
  DocumentSession session(&doc);
  ASSERT_EQ(session.open(path, nullptr).status, DocumentSession::Open::opened);
  // Not saved before the copy is made: the copy must hold the 5 that so far exists only in memory.
  doc.setProjectInt(Key::grp, 5);
  wxString copy = scratch.file("backup.vesk");
  ASSERT_TRUE(session.saveCopyTo(copy));
  EXPECT_EQ(doc.fileName, path);
  EXPECT_EQ(sqliteQuery(copy, "select value from project where name='grp'"), "5\n");
  // A second value tells the two files apart: the save must put 6 into the document's own file
  // while the copy keeps its 5.
  doc.setProjectInt(Key::grp, 6);
  bool named = false;
  EXPECT_EQ(session.save(nullptr, named), DocumentSession::Save::saved)
      << "the connection to the own file is back";
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='grp'"), "6\n");
  EXPECT_EQ(sqliteQuery(copy, "select value from project where name='grp'"), "5\n");
  EXPECT_FALSE(session.saveCopyTo(path)) << "a copy onto the document's own file is refused";
}

TEST_F(DocumentSessionTest, PasswordSetHereOpensOnlyWithThatPassword) {
  wxString path = makeDocument("topass.vesk", "Guarded");
  {
    Database doc(defaults.get());
    DocumentSession session(&doc);
    ASSERT_EQ(session.open(path, nullptr).status, DocumentSession::Open::opened);
    ASSERT_TRUE(session.setPassword("letmein", "rr"));
  }
  // No save() is called after setPassword(), which has to rewrite the rows itself. In SQLite &
  // binds tighter than =, unlike in C, so this counts the rows where (attr & 2) is 0, those not
  // enciphered.
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where attr & 2 = 0"), "0\n")
      << "every row is enciphered";
  Database doc(defaults.get());
  ASSERT_EQ(DocumentSession(&doc).open(path, answer("letmein")).status, DocumentSession::Open::opened);
  EXPECT_EQ(doc.getNode(1)->getAttr(Key::cap), "Guarded");
  // An empty password removes the protection; no new cipher is made, so the mode is empty too.
  ASSERT_TRUE(DocumentSession(&doc).setPassword("", ""));
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where attr & 2 <> 0"), "0\n")
      << "the password is removed";
  // A second Database reads the file while the first still has it open, and without a prompt, so
  // the removal must already be written.
  Database plain(defaults.get());
  ASSERT_EQ(DocumentSession(&plain).open(path, nullptr).status, DocumentSession::Open::opened);
  EXPECT_EQ(plain.getNode(1)->getAttr(Key::cap), "Guarded");
}

TEST_F(DocumentSessionTest, TitleIsMarkedWhileTheDocumentHasUnsavedChanges) {
  Database doc(defaults.get());
  DocumentSession session(&doc);
  EXPECT_FALSE(session.hasUnsavedChanges());  // nothing open
  // This prompt would cancel, so "opened" also shows that an unprotected document does not ask.
  ASSERT_EQ(session.open(makeDocument("t.vesk", "root"), answer("")).status, DocumentSession::Open::opened);
  EXPECT_FALSE(session.hasUnsavedChanges());
  doc.getNode(1)->setAttr(Key::cap, "renamed");
  EXPECT_TRUE(session.hasUnsavedChanges());
  // The title passed in may already carry the mark. It must not be doubled while the document is
  // modified and has to go once it is not, so a title can be run through the function again and
  // again.
  struct Case {
    const char* title;
    bool modified;
    const char* shown;
  } cases[] = {{"Quenvel - /d/a.vesk", true, "*Quenvel - /d/a.vesk"},
               {"*Quenvel - /d/a.vesk", true, "*Quenvel - /d/a.vesk"},
               {"*Quenvel - /d/a.vesk", false, "Quenvel - /d/a.vesk"},
               {"Quenvel", false, "Quenvel"}};
  for (const Case& c : cases) EXPECT_EQ(DocumentSession::titleWithChangeMark(c.title, c.modified), c.shown);
}

// Opens, saves, copies, password changes and their failures each leave a line
// with the file's path in the program's log, and no password ever does.
TEST_F(DocumentSessionTest, OpensSavesAndTheirFailuresAreLoggedWithoutPasswords) {
  wxString logPath = scratch.file("LOG.txt");
  Log log(logPath);
  // Puts the test's log in the place of the program's. The optional lets the test end the swap
  // before it reads the file; `log` is declared first and so outlives the swap even when an
  // assertion leaves the test early.
  std::optional<ScopedGlobal<Log*>> logSwap{std::in_place, appLog, &log};
  // Made with the log already swapped in, so a password logged while the helper protects the file
  // would be caught as well.
  wxString plain = makeDocument("plain.vesk", "Plain"),
           guarded = makeDocument("guarded.vesk", "G", "letmein");
  {
    Database doc(defaults.get());
    DocumentSession session(&doc);
    ASSERT_EQ(session.open(plain, nullptr).status, DocumentSession::Open::opened);
    doc.getNode(1)->setAttr(Key::cap, "Changed");
    bool named = false;
    EXPECT_EQ(session.save(nullptr, named), DocumentSession::Save::saved);
    EXPECT_TRUE(session.saveCopyTo(scratch.file("copy.vesk")));
    EXPECT_TRUE(session.setPassword("n3wSecret", "rr"));
    // Has to follow setPassword(), which writes to the file; from here on only the failing save is
    // left.
    makeReadOnly(doc);
    doc.getNode(1)->setAttr(Key::cap, "Changed again");
    EXPECT_EQ(session.save(nullptr, named), DocumentSession::Save::failed);
  }
  // The three ways an open can end here: with the right password, with a cancelled prompt and with
  // no file.
  for (auto [path, password] : {std::pair{guarded, wxString("letmein")},
                                {guarded, wxString()},
                                {scratch.file("missing.vesk"), wxString()}}) {
    Database doc(defaults.get());
    DocumentSession(&doc).open(path, answer(password));
  }
  // Lines still held by the log must be in the file before readFile() looks at it.
  log.flush();
  logSwap.reset();
  std::string text = readFile(logPath);
  // Each line is searched with its line break, so the path must be the last thing on it and
  // nothing may follow.
  for (const wxString& line :
       {"Document opened: " + plain, "Document saved: " + plain,
        "Copy of the document saved: " + scratch.file(wxString("copy.vesk")),
        "Document password set: " + plain, "Document not saved: the save failed: " + plain,
        "Document opened: " + guarded, "Document not opened: no password given: " + guarded,
        "Document not opened (s.OpenErrorNotFound): " + scratch.file(wxString("missing.vesk"))})
    EXPECT_NE(text.find((line + "\n").utf8_string()), std::string::npos) << line << "\n" << text;
  // Neither the password used to open nor the one newly set may appear anywhere, in lines of
  // success or of failure.
  EXPECT_EQ(text.find("letmein"), std::string::npos) << text;
  EXPECT_EQ(text.find("n3wSecret"), std::string::npos) << text;
}

TEST(DocumentSessionPathTest, PathsAreComparedCanonically) {
  wxString cwd = wxGetCwd();
  // The test creates none of these files, so the comparison must not depend on their being there.
  EXPECT_TRUE(DocumentSession::samePath(cwd + "/docs/../a.vesk", cwd + "/a.vesk"));
  EXPECT_TRUE(DocumentSession::samePath("a.vesk", cwd + "/./a.vesk"));
  EXPECT_FALSE(DocumentSession::samePath(cwd + "/a.vesk", cwd + "/b.vesk"));
  // An empty path names no file, so two documents that were never saved do not count as the same
  // one.
  EXPECT_FALSE(DocumentSession::samePath("", ""));
}

}  // namespace
