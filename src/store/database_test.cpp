// Opening, creating and closing documents; nodes, project values, loading.
#include "store/database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "store/documentlinks.h"
#include "testsupport/store.h"

namespace {

const std::string testdata = std::string(QUENVEL_SOURCE_DIR) + "/src/store/testdata/";

class DatabaseModel : public StoreTest {
 protected:
  // A file made by the sqlite3 command line from a fixture script.
  wxString fromScript(const std::string& script) {
    wxString path = scratch.file(wxString(script) + ".vesk");
    EXPECT_EQ(sqliteScript(path, testdata + script), "") << script;
    return path;
  }
};

// The file descriptors of this process open on `path`.
int handlesOn(const wxString& path) {
  const std::filesystem::path file = std::filesystem::canonical(path.ToStdString());
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == file) ++n;
  }
  return n;
}

// An update of the file by the sqlite3 command line (which does not wait
// for locks): its message, empty when the update went through.
std::string writeFromOutside(const wxString& path) {
  return sqliteQuery(path, "update block set type=type where id=2");
}

TEST_F(DatabaseModel, OpenResultsForBadFiles) {
  wxString truncated = scratch.file("truncated.vesk");
  {
    auto doc = newSavedDocument(truncated);
    doc->getNode(2)->setBodyText(wxString('x', 20000));
    ASSERT_TRUE(doc->saveAll());
  }
  std::string whole = readFile(truncated);
  writeFile(truncated, whole.substr(0, 1500));

  struct Case {
    wxString path;
    int result;
    bool keepsName;  // the file name still holds the path afterwards
  } cases[] = {
      {scratch.file("missing.vesk"), 1, true}, {wxString(testdata + "notsqlite.vesk"), 4, false},
      {fromScript("noproject.sql"), 4, false}, {fromScript("noblock.sql"), 4, false},
      {fromScript("version21.sql"), 2, false}, {truncated, 4, false},
  };
  for (const Case& c : cases) {
    Database doc(defaults.get());
    EXPECT_EQ(doc.open(c.path), c.result) << c.path;
    EXPECT_EQ(doc.db, nullptr) << c.path;
    EXPECT_FALSE(doc.isOpen());
    EXPECT_EQ(doc.fileName, c.keepsName ? c.path : wxString()) << c.path;
  }
}

TEST_F(DatabaseModel, VersionsAcceptedAndRefused) {
  struct Case {
    const char* version;  // null: no row
    int result;
  } cases[] = {{"1.0", 0},  {"2.0", 0}, {"", 0},  {nullptr, 0},
               {"10.0", 0}, {"2.1", 2}, {"3", 2}, {"2.0.1", 2}};
  int i = 0;
  for (const Case& c : cases) {
    wxString path = scratch.file(wxString::Format("v%d.vesk", i++));
    std::string sql =
        "create table project (name TEXT, value TEXT);"
        "create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);";
    if (c.version) sql += std::string("insert into project values ('version', '") + c.version + "');";
    sqliteQuery(path, sql);
    Database doc(defaults.get());
    EXPECT_EQ(doc.open(path), c.result) << (c.version ? c.version : "(none)");
  }
}

TEST_F(DatabaseModel, OpenWhileOpenChangesNothing) {
  wxString a = scratch.file("a.vesk"), b = scratch.file("b.vesk");
  newSavedDocument(a);
  newSavedDocument(b);
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(a), 0);
  int32_t serial = doc.serial;
  EXPECT_EQ(doc.open(b), 1);
  EXPECT_EQ(doc.fileName, a);
  EXPECT_EQ(doc.serial, serial);
  EXPECT_NE(doc.getNode(2), nullptr);
}

TEST_F(DatabaseModel, NewDocumentHoldsRootFirstPageAndStyleSheet) {
  settings->set("iconRoot", "home");
  defaults->set("comp", "1");
  defaults->set("bg", "FFEEDD");
  defaults->set("noSuchKey", "x");
  // Defaults that would collide with the fixed values lose against them.
  defaults->set("dbid", "11111111-2222-3333-4444-555555555555");
  defaults->set("c", "2001-01-01 00:00:00");
  defaults->set("appname", "other");
  defaults->set("version", "9.9");
  Database doc(defaults.get());
  doc.initNew();
  EXPECT_TRUE(doc.isOpen());
  EXPECT_FALSE(doc.isModified()) << "an untouched new document is no change";
  EXPECT_TRUE(doc.hasUnsavedValues());
  EXPECT_TRUE(doc.isNew);
  EXPECT_EQ(doc.nodes.size(), 3u);

  Node* root = doc.getNode(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getAttr(Key::p), "-1");
  EXPECT_EQ(root->getAttr(Key::ch), "2");
  EXPECT_EQ(root->getAttr(Key::i), "home");
  EXPECT_EQ(root->getAttr(Key::cap), "New page");
  Node* first = doc.getNode(2);
  EXPECT_EQ(first->getAttr(Key::p), "1");
  EXPECT_EQ(first->getAttr(Key::m), "text/html");
  EXPECT_EQ(first->state, Node::New | Node::HeaderChanged);
  Node* style = doc.getStyleNode();
  EXPECT_EQ(style->id, 3);
  EXPECT_EQ(style->type, kBlockStyleSheet);
  EXPECT_EQ(style->body(), "p.note { color: red; }\n");
  EXPECT_EQ(style->getAttr(Key::fname), "customstyles.css");
  EXPECT_EQ(doc.getStyleNode(), style);

  EXPECT_EQ(doc.getProjectAttr(Key::appname), "quenvel");
  EXPECT_EQ(doc.getProjectAttr(Key::appid), "8ef30321-fa50-431a-8960-da9fae855533");
  EXPECT_EQ(doc.getProjectAttr(Key::version), "2.0");
  EXPECT_NE(doc.dbid(), "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(doc.dbid().length(), 36u);
  EXPECT_NE(doc.getProjectAttr(Key::c), "2001-01-01 00:00:00");
  EXPECT_EQ(doc.getProjectAttr(Key::comp), "1");
  EXPECT_EQ(doc.getProjectAttr(Key::bg), "FFEEDD");
  EXPECT_EQ(doc.project.size(), 7u);

  Database other(defaults.get());
  other.initNew();
  EXPECT_NE(other.dbid(), doc.dbid());
}

// What the program writes on its own (layout) keeps an unmodified document
// unmodified, is saved with the next real change, and a change made after
// it (or before it) still counts.
TEST_F(DatabaseModel, LayoutWritesLeaveTheDocumentUnmodifiedAndAreSavedWithTheNextChange) {
  wxString path = scratch.file("layout.vesk");
  {
    Database made(nullptr);
    made.initNew();
    made.getNode(2)->setAttr(Key::cap, "page");
    EXPECT_TRUE(made.isModified()) << "a change to a new document counts";
    made.fileName = path;
    ASSERT_TRUE(made.saveAll());
  }
  const struct {
    const char* name;
    bool changeBefore, changeAfter;
  } cases[] = {{"layout only", false, false}, {"change before", true, false}, {"change after", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Database doc(nullptr);
    ASSERT_EQ(doc.open(path), OpenCode::opened);
    if (c.changeBefore) doc.getNode(2)->setAttr(Key::cap, "before");
    {
      Database::LayoutWrites layout(doc);
      doc.setProjectAttr(Key::pgs, "1/2*");
      doc.getNode(1)->setAttr(Key::grpexp, "1");
    }
    EXPECT_TRUE(doc.hasUnsavedValues());
    if (c.changeAfter) doc.getNode(2)->setAttr(Key::cap, "after");
    EXPECT_EQ(doc.isModified(), c.changeBefore || c.changeAfter);
    if (!doc.isModified()) continue;
    ASSERT_TRUE(doc.saveAll());
    EXPECT_FALSE(doc.hasUnsavedValues());
    EXPECT_EQ(sqliteQuery(path, "select value from project where name='pgs'"), "1/2*\n")
        << "the layout goes with the real change";
  }
}

TEST_F(DatabaseModel, SerialsCountUpAndReopenGetsANewOne) {
  wxString path = scratch.file("s.vesk");
  newSavedDocument(path);
  Database a(defaults.get()), b(defaults.get());
  ASSERT_EQ(a.open(path), 0);
  ASSERT_EQ(b.open(path), 0);
  EXPECT_EQ(b.serial, a.serial + 1);
  int32_t before = a.serial;
  a.close();
  EXPECT_EQ(a.serial, before);
  ASSERT_EQ(a.open(path), 0);
  EXPECT_EQ(a.serial, b.serial + 1);
}

TEST_F(DatabaseModel, OpenLoadsHeadersAndBodiesOnDemand) {
  wxString path = scratch.file("lazy.vesk");
  {
    auto doc = newSavedDocument(path);
    Node* page = doc->getNode(2);
    page->setAttr(Key::cap, "First");
    page->setBodyText("<p>hello</p>");
    ASSERT_TRUE(doc->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  EXPECT_EQ(doc.lastNodeId, 3);
  EXPECT_EQ(doc.styleNodeId, 3);
  EXPECT_FALSE(doc.isModified());
  Node* raw = doc.nodes.at(2).get();
  EXPECT_FALSE(raw->header.has_value());
  EXPECT_FALSE(raw->bodyData.has_value());
  Node* page = doc.getNode(2);
  EXPECT_TRUE(page->header.has_value());
  EXPECT_EQ(page->getAttr(Key::cap), "First");
  EXPECT_FALSE(page->bodyData.has_value());
  EXPECT_EQ(page->body(), "<p>hello</p>");
  page->releaseBody();
  EXPECT_FALSE(page->bodyData.has_value());
  EXPECT_EQ(doc.getNode(42), nullptr);
  // A new node's id follows the highest stored one.
  EXPECT_EQ(doc.newNode(1)->id, 4);
}

TEST_F(DatabaseModel, HeaderThatFailsToLoadIsEmptyNotMissing) {
  wxString path = scratch.file("gone.vesk");
  newSavedDocument(path);
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  doc.project[Key::bg] = "123456";
  sqliteQuery(path, "delete from block where id=2");  // the row vanishes behind the document's back
  Node* page = doc.getNode(2);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->header.has_value());
  EXPECT_TRUE(page->header->empty());
  EXPECT_EQ(page->getAttr(Key::bg), "123456");
  EXPECT_EQ(page->body(), "");
}

// A body the file will not give (another process holds it past the busy
// time-out) is no body at all, never an empty one; an empty stored body and
// a node without a row yet read as empty.
TEST_F(DatabaseModel, BodyOfALockedFileIsAFailureNotAnEmptyBody) {
  wxString path = scratch.file("locked.vesk");
  {
    auto doc = newSavedDocument(path);
    doc->getNode(2)->setBodyText("<p>stored</p>");
    doc->newNode(1);  // 4: an empty stored body
    ASSERT_TRUE(doc->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  Node* page = doc.getNode(2);
  Node* empty = doc.getNode(4);
  Node* unsaved = doc.newNode(1);
  unsaved->dropBody();  // a new node whose body was never given
  {
    SqliteLockHolder holder(path, "begin exclusive;");
    ASSERT_TRUE(holder.waitUntilHeld());
    EXPECT_EQ(page->readableBody(), nullptr);
    EXPECT_FALSE(page->bodyData.has_value());
    EXPECT_EQ(page->body(), "");
    EXPECT_FALSE(page->bodyData.has_value());
    EXPECT_EQ(empty->readableBody(), nullptr);
    // An export asks for the object's bytes: none, not an empty object.
    wxString mime;
    std::string exported = "untouched";
    EXPECT_FALSE(DatabaseLinkExport(&doc).objectData(2, mime, &exported));
    EXPECT_EQ(exported, "untouched");
    ASSERT_NE(unsaved->readableBody(), nullptr);
    EXPECT_EQ(*unsaved->readableBody(), "");
  }
  ASSERT_NE(page->readableBody(), nullptr);
  EXPECT_EQ(*page->readableBody(), "<p>stored</p>");
  wxString mime;
  std::string exported;
  EXPECT_TRUE(DatabaseLinkExport(&doc).objectData(2, mime, &exported));
  EXPECT_EQ(exported, "<p>stored</p>");
  ASSERT_NE(empty->readableBody(), nullptr);
  EXPECT_EQ(*empty->readableBody(), "");
}

TEST_F(DatabaseModel, DeletingNewAndSavedNodes) {
  wxString path = scratch.file("del.vesk");
  auto doc = newSavedDocument(path);
  Node* fresh = doc->newNode(1);
  int32_t freshId = fresh->id;
  doc->deleteNode(freshId);
  EXPECT_EQ(doc->getNode(freshId), nullptr);
  EXPECT_TRUE(doc->deleted.empty());
  EXPECT_FALSE(doc->isModified());

  doc->deleteNodes({2});
  EXPECT_EQ(doc->getNode(2), nullptr);
  ASSERT_EQ(doc->deleted.size(), 1u);
  EXPECT_EQ(doc->deleted[0]->state, Node::Deleted);
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(sqliteQuery(path, "select id from block order by id"), "1\n2\n3\n");
  ASSERT_TRUE(doc->saveAll());
  EXPECT_FALSE(doc->isModified());
  EXPECT_EQ(sqliteQuery(path, "select id from block order by id"), "1\n3\n");
  // Ids are not handed out again while the document stays open.
  EXPECT_EQ(doc->newNode(1)->id, freshId + 1);
}

TEST_F(DatabaseModel, ObjectWalkVisitsStoredObjectsInIdOrder) {
  Database doc(defaults.get());
  doc.initNew();
  EXPECT_EQ(doc.firstObject(), nullptr);
  EXPECT_EQ(doc.nextObject(), nullptr);
  Node* a = doc.newObject("image/png");
  doc.newNode(1);
  Node* b = doc.newObject("application/pdf");
  Node* c = doc.newObject("");
  EXPECT_EQ(a->getAttr(Key::ref), "0");
  EXPECT_EQ(a->getAttr(Key::m), "image/png");
  EXPECT_FALSE(a->bodyData.has_value());
  EXPECT_EQ(doc.firstObject(), a);
  EXPECT_EQ(doc.nextObject(), b);
  // Deleting the object under the cursor does not break the walk.
  doc.deleteNode(b->id);
  EXPECT_EQ(doc.nextObject(), c);
  EXPECT_EQ(doc.nextObject(), nullptr);
  EXPECT_EQ(doc.nextObject(), nullptr);
  EXPECT_EQ(doc.firstObject(), a);
}

TEST_F(DatabaseModel, StyleSheetIsMadeOnDemandAndAgainAfterDeletion) {
  wxString path = fromScript("noblock.sql");
  sqliteQuery(path,
              "create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);"
              "insert into block values (1, 1, 0, NULL, X'')");
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  EXPECT_EQ(doc.styleNodeId, 0);
  Node* style = doc.getStyleNode();
  EXPECT_EQ(style->id, 2);
  EXPECT_EQ(style->type, kBlockStyleSheet);
  doc.deleteNode(style->id);
  Node* again = doc.getStyleNode();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, 3);

  // A closed document makes none: the next open and save keep the one sheet.
  ASSERT_TRUE(doc.saveAll());
  doc.close();
  EXPECT_EQ(doc.getStyleNode(), nullptr);
  ASSERT_EQ(doc.open(path), 0);
  ASSERT_TRUE(doc.saveAll());
  EXPECT_EQ(sqliteQuery(path, "select id from block where type=" + std::to_string(kBlockStyleSheet)), "3\n");

  // Without a style sheet file the body stays unloaded.
  ScopedGlobal<wxString> dataSwap{dataFolder, scratch.file("nowhere/")};
  Database bare(defaults.get());
  bare.initNew();
  EXPECT_FALSE(bare.getStyleNode()->bodyData.has_value());
}

TEST_F(DatabaseModel, ProjectValuesAndTheirTypedForms) {
  Database doc(defaults.get());
  struct IntCase {
    const char* text;
    int32_t value;
  } ints[] = {{"12", 12}, {" 7", 7}, {"-3", -3}, {"12ab", 0}, {"", 0}, {"x", 0}};
  for (const IntCase& c : ints) {
    doc.project[Key::Fsize] = c.text;
    EXPECT_EQ(doc.getProjectInt(Key::Fsize), c.value) << c.text;
  }
  EXPECT_EQ(doc.getProjectInt(Key::GFsize), 0);
  doc.project[Key::Gsize] = "1, 2 ,3";
  EXPECT_EQ(doc.getProjectIntList(Key::Gsize), (std::vector<int32_t>{1, 2, 3}));
  doc.project[Key::Gsize] = "1,,2,";
  EXPECT_EQ(doc.getProjectIntList(Key::Gsize), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_TRUE(doc.getProjectIntList(Key::grps).empty());
  EXPECT_FALSE(doc.getProjectColour(Key::Tbg).IsOk());
  doc.project[Key::Tbg] = "1A2B3C";
  EXPECT_EQ(doc.getProjectColour(Key::Tbg), RgbColour(0x1A, 0x2B, 0x3C));

  EXPECT_FALSE(doc.projectDirty);
  doc.removeProjectAttr(Key::window);
  EXPECT_FALSE(doc.projectDirty);
  doc.setProjectIntList(Key::window, {10, -20, 300});
  EXPECT_EQ(doc.getProjectAttr(Key::window), "10,-20,300");
  EXPECT_TRUE(doc.projectDirty);
  doc.projectDirty = false;
  doc.removeProjectAttr(Key::window);
  EXPECT_TRUE(doc.projectDirty);
  doc.setProjectColour(Key::Gbg, RgbColour(1, 2, 255));
  EXPECT_EQ(doc.getProjectAttr(Key::Gbg), "0102FF");
  doc.setProjectInt(Key::grp, -1);
  EXPECT_EQ(doc.getProjectAttr(Key::grp), "-1");
  doc.setProjectIntList(Key::grps, {});
  EXPECT_EQ(doc.getProjectAttr(Key::grps), "");
}

TEST_F(DatabaseModel, CloseForgetsEverythingButSerialAndIds) {
  Database doc(defaults.get());
  doc.initNew();
  doc.setCrypt(new Crypt());
  int32_t serial = doc.serial;
  EXPECT_TRUE(doc.close());
  EXPECT_FALSE(doc.isOpen());
  EXPECT_FALSE(doc.isModified());
  EXPECT_TRUE(doc.nodes.empty());
  EXPECT_TRUE(doc.project.empty());
  EXPECT_EQ(doc.crypt, nullptr);
  EXPECT_EQ(doc.serial, serial);
  EXPECT_EQ(doc.lastNodeId, 3);
  EXPECT_EQ(doc.styleNodeId, 3);
}

TEST_F(DatabaseModel, AWalkReadsUnderOneTransactionAndEndsIt) {
  wxString path = scratch.file("walk.vesk");
  {
    auto doc = newSavedDocument(path);
    doc->getNode(2)->setBodyText("<p>hello walk</p>");
    ASSERT_TRUE(doc->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  {
    Database::ReadWalk walk(doc);
    EXPECT_EQ(doc.getNode(2)->body(), "<p>hello walk</p>");
    {
      Database::ReadWalk inner(doc);  // walks nest; only the outer one ends the transaction
      EXPECT_NE(doc.getNode(3), nullptr);
    }
    EXPECT_FALSE(sqlite3_get_autocommit(doc.db));
    EXPECT_NE(writeFromOutside(path).find("locked"), std::string::npos);  // read as one snapshot
  }
  EXPECT_TRUE(sqlite3_get_autocommit(doc.db));
  EXPECT_EQ(writeFromOutside(path), "");
  // Search and the subtree walks leave the file free as well, and a save follows.
  settings->set("maxSearchCount", "100");
  EXPECT_EQ(doc.search(doc.getNode(1), "walk", false).size(), 1u);
  std::vector<int32_t> subtree;
  doc.collectSubtree(1, subtree);
  EXPECT_TRUE(sqlite3_get_autocommit(doc.db));
  EXPECT_EQ(writeFromOutside(path), "");
  doc.getNode(2)->setBodyText("<p>changed</p>");
  EXPECT_TRUE(doc.saveAll());
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block where id=2"), "1\n");
  // A document without a file walks without one.
  Database fresh(defaults.get());
  fresh.initNew();
  Database::ReadWalk none(fresh);
  EXPECT_NE(fresh.getNode(2), nullptr);
}

// Inside a walk headers are read in passing as the walk asks for them; in
// whatever order it asks, over gaps, rows gone since the open, a damaged
// header and a row whose id only matches in its low 32 bits, each header is
// the one a lookup of that id alone gives.
TEST_F(DatabaseModel, AWalkReadsEachHeaderAsALookupDoesInAnyOrder) {
  wxString path = scratch.file("headers.vesk");
  {
    auto doc = newSavedDocument(path);
    for (int i = 0; i < 80; ++i)
      doc->newNode(1)->setAttr(Key::cap, wxString::FromUTF8("Page " + std::to_string(i) + " é"));
    ASSERT_TRUE(doc->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  std::vector<int32_t> ids;
  for (const auto& [id, node] : doc.nodes) ids.push_back(id);
  ASSERT_EQ(ids.size(), 83u);
  EXPECT_EQ(
      sqliteQuery(path,
                  "delete from block where id=10 or id between 30 and 55 or id=60;"
                  "update block set hdr=X'FF00' where id=20;"
                  "update block set hdr=NULL where id=21;"
                  "insert into block select 4294967296+id, type, attr, hdr, body from block where id=83;"
                  "delete from block where id=83;"),
      "");
  std::map<int32_t, NodeHeader> alone;
  for (int32_t id : ids) {
    doc.readHead(doc.nodes[id].get());
    alone[id] = *doc.nodes[id]->header;
  }
  EXPECT_EQ(alone[9].value(Key::cap), "Page 5 \xc3\xa9");
  for (int32_t gone : {10, 20, 21, 30, 55, 60, 83}) EXPECT_TRUE(alone[gone].empty()) << gone;

  std::vector<int32_t> descending(ids.rbegin(), ids.rend()), shuffled = ids, strided, repeated;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (int start : {2, 0, 1})
    for (size_t i = size_t(start); i < ids.size(); i += 3) strided.push_back(ids[i]);
  for (int32_t id : ids) repeated.insert(repeated.end(), {id, id, std::max(1, id - 20)});
  struct Order {
    const char* name;
    const std::vector<int32_t>& ids;
  } orders[] = {{"rising", ids},
                {"falling", descending},
                {"shuffled", shuffled},
                {"strided", strided},
                {"repeated", repeated}};
  for (const Order& order : orders) {
    for (auto& [id, node] : doc.nodes) node->header.reset();
    {
      Database::ReadWalk walk(doc);
      for (int32_t id : order.ids) {
        Node* node = doc.getNode(id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(*node->header, alone[id]) << order.name << " " << id;
        node->header.reset();  // a repeated id is read again
      }
    }
    EXPECT_EQ(writeFromOutside(path), "") << order.name;  // the walk left nothing reading
  }
}

// A walk reads the file ahead of its rows in larger blocks; what it reads
// is the file as it stands when the walk reads it: in any order of the
// rows, and after another connection rewrote the bodies between two walks.
TEST_F(DatabaseModel, WalksReadTheBodiesTheFileHoldsInAnyOrder) {
  wxString path = scratch.file("ahead.vesk");
  auto bodyOf = [](int32_t id, int version) {
    return "<p>" + std::to_string(version) + ":" + std::to_string(id) + "</p>" + std::string(3000 + id, 'x');
  };
  std::vector<int32_t> ids;
  {
    auto saved = newSavedDocument(path);
    for (int k = 0; k < 120; ++k) {
      Node* page = saved->newNode(1);
      page->setBodyBytes(bodyOf(page->id, 1));
      ids.push_back(page->id);
    }
    ASSERT_TRUE(saved->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  std::vector<int32_t> shuffled = ids;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<int32_t> backwards(ids.rbegin(), ids.rend());
  int version = 1;
  for (const std::vector<int32_t>* order : {&ids, &shuffled, &backwards, &ids}) {
    {
      Database::ReadWalk walk(doc);
      for (int32_t id : *order) {
        Node* node = doc.getNode(id);
        ASSERT_TRUE(node->body() == bodyOf(id, version))
            << "node " << id << " in walk " << version << ": " << node->body().substr(0, 12);
        node->releaseBody();
      }
    }
    // Between the walks another connection writes every body anew.
    Database other(defaults.get());
    ASSERT_EQ(other.open(path), 0);
    ++version;
    for (int32_t id : ids) other.getNode(id)->setBodyBytes(bodyOf(id, version));
    ASSERT_TRUE(other.saveAll());
  }
}

TEST_F(DatabaseModel, ClosingWithStatementsPreparedLeavesNoHandleOnTheFile) {
  wxString path = scratch.file("handles.vesk");
  {
    auto saved = newSavedDocument(path);
    saved->getNode(2)->setBodyText("<p>kept</p>");
    ASSERT_TRUE(saved->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  for (int32_t id : {1, 2, 3}) doc.getNode(id)->body();  // the read statements are now prepared
  EXPECT_GE(handlesOn(path), 1);
  EXPECT_TRUE(doc.close());
  EXPECT_EQ(handlesOn(path), 0);
  // Open again and read: the statements are made anew for the new connection.
  ASSERT_EQ(doc.open(path), 0);
  EXPECT_EQ(doc.getNode(2)->body(), "<p>kept</p>");
}

TEST_F(DatabaseModel, ReadsFromTwoThreadsEachGetTheirOwnRow) {
  // The page server reads bodies on its threads while the window reads
  // headers: the prepared statements they share must never mix two reads.
  wxString path = scratch.file("threads.vesk");
  std::vector<int32_t> ids;
  {
    auto saved = newSavedDocument(path);
    for (int k = 0; k < 4; ++k) {
      Node* page = saved->newNode(1);
      saved->getNode(1)->editChildren(page->id, 1, 0);
      page->setAttr(Key::cap, wxString::Format("Page %d", k));
      page->setBodyText(wxString::Format("<p>body %d</p>", k));
      ids.push_back(page->id);
    }
    ASSERT_TRUE(saved->saveAll());
  }
  Database doc(defaults.get());
  ASSERT_EQ(doc.open(path), 0);
  std::vector<Node*> pages;
  for (int32_t id : ids) pages.push_back(doc.getNode(id));
  std::atomic<int> wrong{0};
  auto reader = [&](int first) {
    for (int round = 0; round < 400; ++round)
      for (int k = first; k < 4; k += 2) {
        Node* page = pages[size_t(k)];
        if (page->body() != wxString::Format("<p>body %d</p>", k)) ++wrong;
        page->releaseBody();
      }
  };
  std::thread server(reader, 0);
  reader(1);
  server.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
