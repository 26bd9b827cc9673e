// Saving, save-a-copy, password change; the sqlite3 command line checks the rows.
#include <chrono>
#include <random>

#include <wx/filefn.h>

#include "store/bodyfile.h"
#include "core/scopedglobal.h"
#include "testsupport/store.h"

namespace {

// Ends in a slash because the tests append the script name directly.
const std::string testdata = std::string(QUENVEL_SOURCE_DIR) + "/src/store/testdata/";

// Every header and body of a document, to compare a reopened file with.
struct Content {
  // Both maps are filled together by contentOf with the same ids, so expectContent can look up a
  // body with at() for each id it finds among the headers.
  std::map<int32_t, NodeHeader> headers;
  std::map<int32_t, std::string> bodies;
};

// Header and body are copied by value, and the body before releaseBody, so the snapshot stays
// valid after the nodes drop their data and after the document itself is destroyed.
Content contentOf(Database& doc) {
  Content c;
  for (auto& [id, node] : doc.nodes) {
    Node* n = doc.getNode(id);
    c.headers[id] = *n->header;
    c.bodies[id] = n->body();
    n->releaseBody();
  }
  return c;
}

// The size check catches extra nodes, which the loop over the expected ids would not notice. A
// failed ASSERT leaves only this helper; the calling test goes on.
void expectContent(Database& doc, const Content& expected) {
  ASSERT_EQ(doc.nodes.size(), expected.headers.size());
  for (const auto& [id, header] : expected.headers) {
    Node* n = doc.getNode(id);
    ASSERT_NE(n, nullptr) << id;
    EXPECT_EQ(*n->header, header) << "header of " << id;
    EXPECT_EQ(n->body(), expected.bodies.at(id)) << "body of " << id;
  }
}

// The same seed gives the same bytes on every run, because std::mt19937 has a fixed output
// sequence. Expectations about a body that does not shrink therefore stay stable.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = char(gen() & 0xFF);
  return out;
}

// Checks go through a second Database or the sqlite3 command line, so they see what reached the
// disk and not what the first document still has in memory.
class DatabaseSave : public StoreTest {
 protected:
  // The cipher a reopened document gets from its own "c_algo", as the main window does.
  void unlock(Database& doc, const wxString& password) {
    wxString cipherName, hashName, mode;
    // A description such as "arcfour,md5,rr" is taken apart here, and only the mode goes on to
    // cipherFor. The document must already be open, since "c_algo" comes from its project values.
    splitCipherDescription(doc.getProjectAttr(Key::c_algo), cipherName, hashName, mode);
    doc.setCrypt(cipherFor(doc, password, mode));
  }
  // A failed open is recorded as a test failure but the document is still returned. The password
  // comes after open because unlock reads the project values; without a password no cipher is set.
  std::unique_ptr<Database> reopened(const wxString& path, const wxString& password = wxString()) {
    auto doc = std::make_unique<Database>(defaults.get());
    EXPECT_EQ(doc->open(path), 0);
    if (!password.empty()) unlock(*doc, password);
    return doc;
  }
  // Pages and an object that cover the packing cases; ids 4 to 10.
  void fill(Database& doc) {
    // The ids follow from the order of creation on a document that already holds nodes 1 to 3. A
    // page added in the middle would shift the ids that the tests name.
    Node* root = doc.getNode(1);
    auto page = [&](const wxString& caption) {
      Node* n = doc.newNode(1);
      root->editChildren(n->id, ChildEdit::append, 0);
      n->setAttr(Key::cap, caption);
      return n;
    };
    page("short")->setBodyBytes(std::string(149, 'a'));                           // 4: never compressed
    page("long")->setBodyBytes(std::string(150, 'b'));                            // 5: compressed with "comp"
    page("noise")->setBodyBytes(randomBytes(400, 7));                             // 6: does not shrink
    // The value itself contains "=", so a header line must be split at its first "=" only for this
    // caption to come back whole.
    Node* text = page(wxString::FromUTF8("Zebra=caption=\xC3\xA9\xE2\x82\xAC"));  // 7
    // In UTF-8 this is 16 bytes: 3 for the opening tag, 5 for the word, 1 for the space, 3 for the
    // euro sign and 4 for the closing tag. The row checks and "sz" expect that number.
    text->setBodyText(wxString::FromUTF8("<p>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</p>"));
    // Shows up in the stored attr as the bit of value 4.
    text->flag = 1;
    Node* link = page("link");  // 8
    link->setAttr(Key::url, "http://example.com/");
    link->setBodyText("<p>bookmark notes</p>");
    Node* bare = page("bare");  // 9: no properties at all
    // An empty header packs to an empty blob, which bindHeader stores as null; this is the one row
    // expected with "hdr is null".
    bare->header->clear();
    Node* object = doc.newObject("");  // 10
    // The length is given because the data starts with a zero byte: built from the literal alone,
    // the string would end there. 4 control bytes, 8 characters of text and a last zero make 13.
    object->setObjectData(std::string("\0\1\2\3 binary \0", 13), "blob.bin");
  }
};

TEST_F(DatabaseSave, RoundTripsWithAndWithoutCipherInEveryMode) {
  struct Case {
    const char* mode;  // null: no password
    bool compress;
  } cases[] = {{nullptr, false}, {nullptr, true}, {"rr", true}, {"nn", true},
               {"rn", false},    {"nr", true},    {"", true}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "(none)") + (c.compress ? " comp" : ""));
    wxString path = scratch.file(wxString::Format("rt%d.vesk", i++));
    wxString password = c.mode ? "s3cret" : "";
    Content expected;
    {
      Database doc(defaults.get());
      doc.initNew();
      doc.fileName = path;
      if (c.compress) doc.setProjectInt(Key::comp, 1);
      if (c.mode) {
        // There is no connection yet, so setPassword only changes the project values and the
        // cipher in memory. The file first appears at saveAll, with its rows already enciphered.
        ASSERT_TRUE(doc.setPassword(cipherFor(doc, password, c.mode), password));
      }
      fill(doc);
      Content before = contentOf(doc);
      ASSERT_TRUE(doc.saveAll());
      EXPECT_FALSE(doc.isModified());
      expected = contentOf(doc);  // headers now carry "sz"
      // Only the bodies are compared with the earlier snapshot, as packing a body adds "sz" to its
      // header.
      EXPECT_EQ(expected.bodies, before.bodies);
    }
    auto doc = reopened(path, password);
    expectContent(*doc, expected);

    // Node 5 is stored compressed (shorter than its 150 bytes) exactly when "comp" is on.
    std::string rows = sqliteQuery(
        path,
        "select id, type, attr, hdr is null, case when id=5 then length(body) < 150 else length(body) end "
        "from block order by id");
    // Bit 2 of attr marks a ciphered row and bit 1 a compressed one. With a password and "comp",
    // node 5 reads "5|1|3|0|1": attr 2 | 1, then 1 for "shorter than 150". Node 7 gets 2 | 4 = 6.
    // The other lengths are the same with and without a password, since the cipher does not change
    // the size.
    int cb = c.mode ? 2 : 0;
    std::string want = wxString::Format(
                           "1|1|%d|0|0\n2|1|%d|0|0\n3|3|%d|0|23\n4|1|%d|0|149\n5|1|%d|0|%d\n6|1|%d|0|400\n"
                           "7|1|%d|0|16\n8|1|%d|0|21\n9|1|%d|1|0\n10|2|%d|0|13\n",
                           cb, cb, cb, cb, cb | int(c.compress), int(c.compress), cb, cb | 4, cb, cb, cb)
                           .ToStdString();
    EXPECT_EQ(rows, want);

    // The raw bytes of the file are searched, not a query result, so plain text left anywhere in
    // the file would be found.
    std::string file = readFile(path);
    bool plainOnDisk = file.find("Zebra=caption") != std::string::npos;
    EXPECT_EQ(plainOnDisk, c.mode == nullptr);
    if (!c.mode) {
      // The properties must come in exactly this order, one per line. The last of the two newlines
      // is added by the sqlite3 command line, the other ends the "sz" line.
      EXPECT_EQ(sqliteQuery(path, "select cast(hdr as text) from block where id=7"),
                "m=text/html\nc=" + doc->getNode(7)->getAttr(Key::c).ToStdString() +
                    "\ns=" + doc->getNode(7)->getAttr(Key::s).ToStdString() +
                    "\ncap=Zebra=caption=\xC3\xA9\xE2\x82\xAC\np=1\nch=\nsz=16\n\n");
    } else {
      // The check value on disk is the MD5 of password and dbid, as md5sum computes it.
      std::string dbid = doc->dbid().ToStdString();
      std::string md5 = runCommand({"md5sum"}, password.ToStdString() + dbid).out;
      // md5sum prints 32 hex digits followed by a name for its input; only the digits are
      // compared.
      EXPECT_EQ(sqliteQuery(path, "select value from project where name='pwd'"), md5.substr(0, 32) + "\n");
      EXPECT_EQ(sqliteQuery(path, "select value from project where name='c_algo'"),
                std::string("arcfour,md5,") + c.mode + "\n");
    }
  }
}

TEST_F(DatabaseSave, HeaderOnlyChangeKeepsTheLastBodyTime) {
  wxString path = scratch.file("hdr.vesk");
  auto doc = newSavedDocument(path);
  Node* page = doc->getNode(2);
  page->setBodyText("<p>some body text</p>");
  ASSERT_TRUE(doc->saveAll());
  wxString bodyTime = page->getAttr(Key::s);
  // A body change leaves a single time of 19 characters in "s", which is what writeNodeRow later
  // keeps with Left(19).
  ASSERT_EQ(bodyTime.length(), 19u);
  std::string bodyBefore = sqliteQuery(path, "select hex(body) from block where id=2");

  page->setAttr(Key::cap, "renamed");
  ASSERT_TRUE(doc->saveAll());
  wxString first = page->getAttr(Key::s);
  EXPECT_TRUE(first.StartsWith(bodyTime + ";")) << first;
  // 19 characters of body time, ";" and 19 of header time make 39.
  EXPECT_EQ(first.length(), 39u);
  page->setAttr(Key::cap, "renamed again");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_TRUE(page->getAttr(Key::s).StartsWith(bodyTime + ";"));
  // Still 39 and not 59: the second header-only save cuts "s" back to its first 19 characters
  // before adding the new time, so times do not pile up.
  EXPECT_EQ(page->getAttr(Key::s).length(), 39u);
  // A header-only change goes through the statement that binds no body, so the stored blob must be
  // the same byte for byte.
  EXPECT_EQ(sqliteQuery(path, "select hex(body) from block where id=2"), bodyBefore);
  EXPECT_NE(sqliteQuery(path, "select cast(hdr as text) from block where id=2").find("cap=renamed again\n"),
            std::string::npos);
}

TEST_F(DatabaseSave, PasswordChangeKeepsEveryChangeTime) {
  wxString path = scratch.file("times.vesk");
  auto doc = newSavedDocument(path);
  fill(*doc);
  ASSERT_TRUE(doc->saveAll());
  // This leaves node 4 in the HeaderChanged state while its old row is copied. writeNodeRow must
  // then pack the new caption but not stamp "s"; without its check for a stored row, the time of
  // node 4 would differ below.
  doc->getNode(4)->setAttr(Key::cap, "renamed, not saved yet");  // a header-only change
  // The node's own "s" (node 9 has none: it shows the project's, which a save changes).
  auto ownTime = [](Node* node) {
    auto it = node->header->find(Key::s);
    return it == node->header->end() ? wxString("(none)") : headerValueText(it->second);
  };
  std::map<int32_t, wxString> times;
  // Taken after the edit and before the password change, so a difference can only come from
  // rewriting the rows.
  for (auto& [id, node] : doc->nodes) times[id] = ownTime(doc->getNode(id));
  ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "pw", "rn"), "pw"));
  auto again = reopened(path, "pw");
  for (const auto& [id, time] : times) EXPECT_EQ(ownTime(again->getNode(id)), time) << "node " << id;
  EXPECT_EQ(again->getNode(4)->getAttr(Key::cap), "renamed, not saved yet");
}

TEST_F(DatabaseSave, HeaderValuesAndCompressionAreWrittenAsTheFormatSays) {
  struct Case {
    const char* comp;
    // A blank before the 1 still turns compression on, while anything after it, even a blank,
    // turns it off. 400 equal bytes shrink well, so attr shows the setting alone.
    int attr;  // of the 400-byte page
  } cases[] = {{"1", 1}, {" 1", 1}, {"1x", 0}, {"1 ", 0}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("comp='") + c.comp + "'");
    wxString path = scratch.file("comp.vesk");
    auto doc = newSavedDocument(path);
    doc->setProjectAttr(Key::comp, c.comp);
    Node* page = doc->getNode(2);
    page->setBodyBytes(std::string(400, 'z'));
    // A newline ends a property in the stored header, so one inside a value is written as a space;
    // carriage returns stay. "\r\n" thus becomes "\r " on disk and after reopening.
    page->setAttr(Key::cap, "line one\r\nline two\rend");
    ASSERT_TRUE(doc->saveAll());
    EXPECT_EQ(sqliteQuery(path, "select attr from block where id=2"), std::to_string(c.attr) + "\n");
    std::string header = sqliteQuery(path, "select cast(hdr as text) from block where id=2");
    EXPECT_NE(header.find("cap=line one\r line two\rend\n"), std::string::npos) << header;
    EXPECT_EQ(reopened(path)->getNode(2)->getAttr(Key::cap), "line one\r line two\rend");
  }
}

TEST_F(DatabaseSave, SaveIntoAFileAnotherProcessLocksWaitsBrieflyThenFailsAndKeepsEverything) {
  struct Case {
    const char* name;
    const char* lockSql;  // run by the sqlite3 command line, which then holds the lock
    bool projectChange;   // the project table is the first write, else the blocks are
  } cases[] = {
      {"write lock, project and pages", "begin immediate;", true},
      {"write lock, pages only", "begin immediate;", false},
      {"read lock, pages only", "begin; select count(*) from block;", false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxString path = scratch.file(wxString::Format("locked%d.vesk", i++));
    auto doc = newSavedDocument(path);
    Node* page = doc->getNode(2);
    page->setBodyText("<p>typed while the file was locked</p>");
    page->setAttr(Key::cap, "locked");
    // Makes projectDirty true, so writeProject runs before the blocks; in the other cases the
    // project table is not touched.
    if (c.projectChange) doc->setProjectAttr(Key::Tbg, "FF0000");
    std::string fileBefore = readFile(path);

    SqliteLockHolder holder(path, c.lockSql);
    ASSERT_TRUE(holder.waitUntilHeld());
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc->saveAll());
    auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The lower bound, with 50 ms of slack for timers, shows that the busy timeout was really
    // waited out. The upper one allows two such waits and 5 seconds for a slow machine.
    EXPECT_GE(waited.count(), Database::busyTimeoutMs - 50) << "the save waits for the lock";
    EXPECT_LT(waited.count(), 2 * Database::busyTimeoutMs + 5000) << "but not for long";
    // Nothing is marked saved, nothing is freed.
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->projectDirty, c.projectChange);
    // finishWrites runs only after a commit, so both flags must still be set. Were the state
    // cleared on failure, the next save would skip this node and lose the edit.
    EXPECT_EQ(page->state, Node::HeaderChanged | Node::BodyChanged);
    EXPECT_EQ(page->body(), "<p>typed while the file was locked</p>");
    holder.release();
    EXPECT_EQ(readFile(path), fileBefore);

    // The same document saves again without any new edit, which works only because the failed
    // attempt left its state, its body and projectDirty alone.
    ASSERT_TRUE(doc->saveAll());
    auto again = reopened(path);
    EXPECT_EQ(again->getNode(2)->body(), "<p>typed while the file was locked</p>");
    EXPECT_EQ(again->getNode(2)->getAttr(Key::cap), "locked");
    EXPECT_EQ(again->getProjectAttr(Key::Tbg), c.projectChange ? "FF0000" : "");
  }
}

TEST_F(DatabaseSave, UnchangedSaveLeavesTheFileAsItWas) {
  wxString path = scratch.file("same.vesk");
  auto doc = newSavedDocument(path);
  std::string before = readFile(path);
  // With nothing dirty the transaction writes no row. In particular writeProject is skipped, which
  // would otherwise put a new time into "s" and change the file.
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(readFile(path), before);
}

TEST_F(DatabaseSave, FirstSaveReplacesAnExistingFileAndSaveNeedsAFile) {
  wxString path = scratch.file("taken.vesk");
  // Not a database at all: the first save never opens the old file, it builds "<path>.$$$" and
  // renames that over it.
  writeFile(path, "an older file of that name");
  auto doc = newSavedDocument(path);
  EXPECT_FALSE(doc->isNew);
  EXPECT_NE(doc->db, nullptr);
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block"), "3\n");
  EXPECT_FALSE(wxFileExists(path + ".$$$"));

  Database unnamed(defaults.get());
  unnamed.initNew();
  EXPECT_FALSE(unnamed.saveAll());
  Database empty(defaults.get());
  // This one has a name but was neither made new nor opened, so there is no connection to save
  // through, and saveAll must not create the file.
  empty.fileName = scratch.file("never.vesk");
  EXPECT_FALSE(empty.saveAll());
  EXPECT_FALSE(wxFileExists(empty.fileName));
}

TEST_F(DatabaseSave, UnknownNamesDisappearAtTheNextSave) {
  wxString path = scratch.file("damaged.vesk");
  sqliteScript(path, testdata + "damaged.sql");
  auto doc = reopened(path);
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='colour'"), "1\n");
  // Both edits are needed. The project change makes writeProject delete all rows and insert the
  // known values; the caption makes the header of node 2 be packed again from memory. Unchanged
  // rows are not rewritten by an in-place save.
  doc->setProjectAttr(Key::Tbg, "000000");
  doc->getNode(2)->setAttr(Key::cap, "Loop A2");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name='colour'"), "0\n");
  std::string header = sqliteQuery(path, "select cast(hdr as text) from block where id=2");
  EXPECT_EQ(header.find("zz="), std::string::npos) << header;
  // Project rows are written in key-id order.
  EXPECT_EQ(sqliteQuery(path, "select name from project"), "version\ndbid\nTbg\ns\n");
}

TEST_F(DatabaseSave, SaveCopyThenReopenWorksOnTheCopy) {
  wxString path = scratch.file("orig.vesk"), copy = scratch.file("copy.vesk");
  auto doc = newSavedDocument(path);
  doc->getNode(2)->setBodyText("<p>before the copy</p>");
  // saveCopy first saves the document in place, so the pending body reaches the original as well
  // as the copy, and the two can be compared row by row.
  ASSERT_TRUE(doc->saveCopy(copy));
  // A successful saveCopy closes the connection. The caller then picks the file to go on with by
  // setting fileName and calling reopen, in that order, since reopen opens whatever fileName
  // names.
  EXPECT_EQ(doc->db, nullptr);
  EXPECT_EQ(sqliteQuery(copy, "select hex(hdr), hex(body) from block order by id"),
            sqliteQuery(path, "select hex(hdr), hex(body) from block order by id"));
  EXPECT_EQ(sqliteQuery(copy, "select * from project"), sqliteQuery(path, "select * from project"));
  EXPECT_EQ(sqliteQuery(copy, "pragma integrity_check"), "ok\n");

  doc->fileName = copy;
  ASSERT_TRUE(doc->reopen());
  doc->getNode(2)->setBodyText("<p>after the copy</p>");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(reopened(copy)->getNode(2)->body(), "<p>after the copy</p>");
  EXPECT_EQ(reopened(path)->getNode(2)->body(), "<p>before the copy</p>");
}

TEST_F(DatabaseSave, FailedCopyIsReportedAndTheDocumentKeepsWorking) {
  wxString path = scratch.file("keep.vesk");
  auto doc = newSavedDocument(path);
  EXPECT_FALSE(doc->saveCopy(scratch.file("no/such/folder/copy.vesk")));
  // saveCopy closes the connection only after the copy is in place, so a failed one leaves the
  // document attached to its own file.
  EXPECT_NE(doc->db, nullptr);

  // A copy that cannot be put in place is no success either, and leaves no file.
  wxString target = scratch.file("target.vesk");
  writeFile(target, "keep me");
  {
    // The hook is asked before each step by name and refuses "rename" alone, so the copy is built
    // completely and fails only when it should replace the target.
    ScopedGlobal<bool (*)(const char*)> renameFails{
        testSeamFileReplaceStep, [](const char* step) { return std::string(step) != "rename"; }};
    EXPECT_FALSE(doc->saveCopy(target));
  }
  EXPECT_EQ(readFile(target), "keep me");
  EXPECT_FALSE(wxFileExists(target + ".$$$"));

  doc->getNode(2)->setAttr(Key::cap, "still saving");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(reopened(path)->getNode(2)->getAttr(Key::cap), "still saving");
}

TEST_F(DatabaseSave, SetChangeAndRemoveThePassword) {
  wxString path = scratch.file("pw.vesk");
  Content expected;
  {
    auto doc = newSavedDocument(path);
    doc->setProjectInt(Key::comp, 1);
    fill(*doc);
    ASSERT_TRUE(doc->saveAll());
    doc->getNode(4)->setAttr(Key::cap, "unsaved edit");  // goes out with the password change
    ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "one", "rr"), "one"));
    // The password change writes pending edits into the new file too, so it counts as a full save.
    EXPECT_FALSE(doc->isModified());
    EXPECT_NE(doc->db, nullptr);
    expected = contentOf(*doc);
  }
  EXPECT_FALSE(wxFileExists(path + ".$$$"));
  // In SQLite "&" binds tighter than "=", unlike in C, so this reads (attr & 2) = 0: no row may be
  // left unciphered.
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where attr & 2 = 0"), "0\n");
  EXPECT_EQ(readFile(path).find("bookmark notes"), std::string::npos);
  {
    auto doc = reopened(path, "one");
    expectContent(*doc, expected);
    EXPECT_EQ(doc->getNode(4)->getAttr(Key::cap), "unsaved edit");
    // The link node's body was re-enciphered too: it reads back under the new key.
    ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "two", "nr"), "two"));
  }
  {
    auto doc = reopened(path, "two");
    expectContent(*doc, expected);
    EXPECT_EQ(doc->getNode(8)->body(), "<p>bookmark notes</p>");
    ASSERT_TRUE(doc->setPassword(nullptr, wxString()));
  }
  EXPECT_EQ(sqliteQuery(path, "select count(*) from project where name in ('pwd', 'c_algo')"), "0\n");
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where attr & 2 = 2"), "0\n");
  // The notes are readable in the file although "comp" is on, because a 21-byte body is too short
  // to be compressed.
  EXPECT_NE(readFile(path).find("bookmark notes"), std::string::npos);
  auto doc = reopened(path);
  expectContent(*doc, expected);
  EXPECT_EQ(sqliteQuery(path, "pragma integrity_check"), "ok\n");
}

TEST_F(DatabaseSave, FailedPasswordChangeKeepsTheOldPassword) {
  wxString path = scratch.file("pwfail.vesk");
  auto doc = newSavedDocument(path);
  ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "old", "rr"), "old"));
  doc->getNode(2)->setBodyText("<p>secret page</p>");
  ASSERT_TRUE(doc->saveAll());
  std::string fileBefore = readFile(path);
  wxString checkBefore = doc->getProjectAttr(Key::pwd);

  for (const char* failing : {"sync", "rename"}) {
    // Static because the hook is a plain function pointer: a lambda converts to one only if it
    // captures nothing, and a static variable can be used without capture.
    static std::string step;
    step = failing;
    {
      ScopedGlobal<bool (*)(const char*)> stepFails{testSeamFileReplaceStep,
                                                    [](const char* s) { return step != s; }};
      EXPECT_FALSE(doc->setPassword(cipherFor(*doc, "new", "rr"), "new")) << failing;
    }
    EXPECT_EQ(readFile(path), fileBefore);
    EXPECT_FALSE(wxFileExists(path + ".$$$"));
    // setPassword works on a copy of the project values and takes it over only once the new file
    // is in place.
    EXPECT_EQ(doc->getProjectAttr(Key::pwd), checkBefore);
    // The connection is closed before the file is replaced, so it is open here only because the
    // failure path reopens the original.
    EXPECT_NE(doc->db, nullptr);
  }
  // The document still works with the old key, in memory and on disk.
  doc->getNode(2)->setAttr(Key::cap, "edited");
  ASSERT_TRUE(doc->saveAll());
  // Reading the row back with "old" shows that the cipher in memory was not exchanged either;
  // otherwise the save above would have written this header under the new key.
  auto again = reopened(path, "old");
  EXPECT_EQ(again->getNode(2)->body(), "<p>secret page</p>");
  EXPECT_EQ(again->getNode(2)->getAttr(Key::cap), "edited");
}

TEST_F(DatabaseSave, ExternalBodiesLiveInTheirFile) {
  wxMkdir(scratch.file("docs"));
  wxString path = scratch.file("docs/ext.vesk");
  writeFile(scratch.file("outside.txt"), "first \xC3\xA9");
  auto doc = newSavedDocument(path);
  Node* page = doc->getNode(2);
  // The document lies in docs and the text file one level above, so "~." here stands for the
  // folder above the document's own.
  page->setAttr(Key::url, "file:///~./outside.txt");
  page->setAttr(Key::editable, "1");
  page->setAttr(Key::charset, "utf8");
  page->setMime("text/plain");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(page->body(), "first \xC3\xA9");
  std::string bodyBefore = sqliteQuery(path, "select hex(body), attr from block where id=2");

  page->setBodyText(wxString::FromUTF8("second \xC3\xA9"));
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(readFile(scratch.file("outside.txt")), "second \xC3\xA9");
  // The new text went to the external file only: writeNodeRow drops the BodyChanged flag for an
  // editable node before it chooses the statement, so the stored body stays.
  EXPECT_EQ(sqliteQuery(path, "select hex(body), attr from block where id=2"), bodyBefore);
  EXPECT_EQ(page->state, 0);
  EXPECT_EQ(reopened(path)->getNode(2)->body(), "second \xC3\xA9");

  // A file that cannot be written is a failed save: the edit stays.
  page->setAttr(Key::url, "file:///no/such/folder/x.txt");
  page->setBodyText("lost?");
  EXPECT_FALSE(doc->saveAll());
  EXPECT_TRUE(page->state & Node::BodyChanged);
  EXPECT_EQ(page->body(), "lost?");
}

TEST_F(DatabaseSave, BodyThatDoesNotInflateKeepsItsBytesUntilTheUserGivesANewOne) {
  wxString path = scratch.file("broken.vesk");
  sqliteScript(path, testdata + "damaged.sql");
  // attr is compared along with the bytes, because damaged bytes kept without their compressed
  // flag would later be taken for a plain body.
  const std::string rowOf5 = "select hex(body), attr from block where id=5";
  std::string stored = sqliteQuery(path, rowOf5);
  auto doc = reopened(path);
  Node* broken = doc->getNode(5);
  // Read as a body that cannot be read, never as the part that did inflate.
  EXPECT_EQ(broken->readableBody(), nullptr);
  EXPECT_EQ(broken->body(), "");
  EXPECT_TRUE(broken->bodyUnreadable);
  EXPECT_FALSE(broken->bodyData.has_value());

  // Untouched (a renamed node, a save, a password set and removed): the
  // damaged bytes stay as they were, so nothing more of them is lost.
  broken->setAttr(Key::cap, "Broken zlib, renamed");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(sqliteQuery(path, rowOf5), stored);
  EXPECT_NE(
      sqliteQuery(path, "select cast(hdr as text) from block where id=5").find("cap=Broken zlib, renamed"),
      std::string::npos);
  ASSERT_TRUE(doc->setPassword(cipherFor(*doc, "pw", "rr"), "pw"));
  // The damaged bytes are enciphered by the first call and deciphered by the second without being
  // inflated, so they must come out exactly as they went in.
  ASSERT_TRUE(doc->setPassword(nullptr, wxString()));
  EXPECT_EQ(sqliteQuery(path, rowOf5), stored);

  // A body the user sets replaces the damaged one, and "sz" tells its size.
  broken = doc->getNode(5);
  broken->body();
  broken->setBodyText("typed over the damaged page");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_FALSE(broken->bodyUnreadable);
  EXPECT_EQ(sqliteQuery(path, "select cast(body as text), attr from block where id=5"),
            "typed over the damaged page|0\n");
  auto again = reopened(path);
  EXPECT_EQ(again->getNode(5)->body(), "typed over the damaged page");
  EXPECT_FALSE(again->getNode(5)->bodyUnreadable);
  // The 27 bytes of the new text; a value left over from the damaged body would show here.
  EXPECT_EQ(again->getNode(5)->getAttr(Key::sz), "27");
  // Text that is not UTF-8 reads with replacement characters.
  EXPECT_EQ(doc->getNode(6)->bodyText(), wxString::FromUTF8("Caf\xEF\xBF\xBD \xC3\xA0 na\xC3\xAFve"));
}

}  // namespace
