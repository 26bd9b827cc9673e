// The optimise command's swap of a fresh copy for the document's file,
// checked with the sqlite3 command line on the files it leaves, with each
// file operation made to fail in turn; and the stored page set-up.
#include "app/model/filecommands.h"

#include <random>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/store.h"

namespace {

class OptimizeTest : public StoreTest {
 protected:
  // A saved document of 40 pages of incompressible text, then 30 of them
  // deleted and saved: the file keeps the free pages they leave.
  std::unique_ptr<Database> documentWithDeletions() {
    path = scratch.file("notes.vesk");
    auto doc = newSavedDocument(path);
    std::mt19937 random(7);
    std::vector<int32_t> pages;
    for (int i = 0; i < 40; ++i) {
      Node* node = doc->newNode(1);
      node->setAttr(Key::cap, wxString::Format("page %d", i));
      std::string bytes(20000, ' ');
      for (char& c : bytes) c = char('a' + random() % 26);
      node->setBodyBytes(bytes);
      pages.push_back(node->id);
    }
    doc->getNode(1)->setIntList(Key::ch, pages);
    EXPECT_TRUE(doc->saveAll());
    doc->getNode(1)->setIntList(Key::ch, {pages.begin(), pages.begin() + 10});
    doc->deleteNodes({pages.begin() + 10, pages.end()});
    EXPECT_TRUE(doc->saveAll());
    return doc;
  }
  static long fileSize(const wxString& file) { return long(wxFileName::GetSize(file).ToULong()); }
  std::string rows(const wxString& file) {
    return sqliteQuery(file, "select count(*) from block; select count(*) from project;");
  }
  void removeLeftovers() {
    for (const wxString& file : {FileCommands::backupPath(path), FileCommands::temporaryPath(path)})
      if (wxFileExists(file)) wxRemoveFile(file);
  }
  wxString path;
};

TEST_F(OptimizeTest, CompactsTheFileKeepingEveryRowWithTheBackupAsAsked) {
  for (bool keepBackup : {true, false}) {
    SCOPED_TRACE(keepBackup ? "with a backup" : "without a backup");
    auto doc = documentWithDeletions();
    const std::string before = rows(path), original = readFile(path);
    const long sizeBefore = fileSize(path);
    // A copy left by an earlier attempt, and an older backup.
    writeFile(FileCommands::temporaryPath(path), "stale");
    if (keepBackup) writeFile(FileCommands::backupPath(path), "older backup");

    ASSERT_EQ(FileCommands::optimize(*doc, keepBackup), FileCommands::Optimized::done);
    EXPECT_EQ(sqliteQuery(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(rows(path), before);
    EXPECT_LT(fileSize(path), sizeBefore / 2);
    EXPECT_FALSE(wxFileExists(FileCommands::temporaryPath(path)));
    if (keepBackup)
      EXPECT_EQ(readFile(FileCommands::backupPath(path)), original) << "the backup is the previous file";
    else
      EXPECT_FALSE(wxFileExists(FileCommands::backupPath(path)));
    // The document goes on in the compacted file: a change is saved there.
    doc->getNode(1)->setAttr(Key::cap, "after");
    ASSERT_TRUE(doc->saveAll());
    Database reread(defaults.get());
    ASSERT_EQ(reread.open(path), OpenCode::opened);
    EXPECT_EQ(reread.getNode(1)->getAttr(Key::cap), "after");
    EXPECT_EQ(reread.getNode(1)->getIntList(Key::ch).size(), 10u);
    doc.reset();
    removeLeftovers();
  }
}

// Each file operation of the swap fails in turn: the document's file stays
// what it was and opens, and the document goes on in it.
TEST_F(OptimizeTest, AFailedSwapKeepsTheOriginal) {
  struct Case {
    const char* name;
    bool keepBackup;
    int failingRemove, failingRename;  // the n-th call fails (1-based); 0 none
    FileCommands::Optimized expected;
  } const cases[] = {
      {"the stale copy cannot go", false, 1, 0, FileCommands::Optimized::copyFailed},
      {"the copy cannot replace the file", false, 0, 1, FileCommands::Optimized::swapFailed},
      {"the old backup cannot go", true, 2, 0, FileCommands::Optimized::swapFailed},
      {"the file cannot become the backup", true, 0, 1, FileCommands::Optimized::swapFailed},
      {"the copy cannot take the file's place", true, 0, 2, FileCommands::Optimized::swapFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = documentWithDeletions();
    const std::string original = readFile(path), before = rows(path);
    FileCommands::FileOps real = FileCommands::systemFileOps(), ops;
    int removes = 0, renames = 0;
    ops.remove = [&](const wxString& p) { return ++removes != c.failingRemove && real.remove(p); };
    ops.rename = [&](const wxString& a, const wxString& b) {
      return ++renames != c.failingRename && real.rename(a, b);
    };
    EXPECT_EQ(FileCommands::optimize(*doc, c.keepBackup, ops), c.expected);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(sqliteQuery(path, "PRAGMA integrity_check"), "ok\n");
    doc->getNode(1)->setAttr(Key::cap, "still here");
    ASSERT_TRUE(doc->saveAll());
    EXPECT_EQ(rows(path), before);
    doc.reset();
    removeLeftovers();
  }
}

TEST_F(OptimizeTest, AProtectedDocumentStaysProtected) {
  auto doc = documentWithDeletions();
  ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "s3cret", "rr"), "s3cret"));
  ASSERT_EQ(FileCommands::optimize(*doc, false), FileCommands::Optimized::done);
  EXPECT_NE(sqliteQuery(path, "select value from project where name='pwd'"), "");
  Database reread(defaults.get());
  ASSERT_EQ(reread.open(path), OpenCode::opened);
  reread.setCrypt(cipherFor(reread, "s3cret", "rr"));
  EXPECT_EQ(reread.getNode(1)->getIntList(Key::ch).size(), 10u);
}

TEST(FileCommandsTest, TheBackupQuestionNamesTheBackupFile) {
  EXPECT_EQ(FileCommands::keepBackupQuestion("Keep %s?", "/home/u/d/notes.vesk"), "Keep notes.vesk.bak?");
  // A text without its one argument is shown as it stands.
  EXPECT_EQ(FileCommands::keepBackupQuestion("Keep %s %s?", "/d/n.vesk"), "Keep %s %s?");
  EXPECT_EQ(FileCommands::backupPath("/d/n.vesk"), "/d/n.vesk.bak");
  EXPECT_EQ(FileCommands::temporaryPath("/d/n.vesk"), "/d/n.vesk.$$$");
}

TEST(FileCommandsTest, PrintPageHoldsSevenIntegers) {
  const FileCommands::PrintPage a4{9, 210, 297, 10, 15, 20, 25};
  EXPECT_EQ(FileCommands::printPageSetting(a4), "9,210,297,10,15,20,25");
  EXPECT_EQ(FileCommands::printPageFromSetting("9,210,297,10,15,20,25"), a4);
  EXPECT_EQ(FileCommands::printPageFromSetting(" 9, 210,297,10,15,20,25,3"), a4);
  for (const char* bad : {"", "9,210,297,10,15,20", "9,210,297,10,x,20,25", "9,210,,10,15,20,25"})
    EXPECT_FALSE(FileCommands::printPageFromSetting(bad)) << bad;
}

}  // namespace
