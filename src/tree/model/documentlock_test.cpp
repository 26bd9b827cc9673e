// The tree and the groups bar read and change their document on the window
// thread while the page server's connection threads read it and add stored
// objects to it. Run under ThreadSanitizer (./build.sh test
// --sanitize=thread), any read or write here that is not made under the
// document lock shows as a data race and fails the program.
#include <atomic>
#include <thread>

#include "store/docmanager.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/store.h"
#include "tree/model/groupstate.h"
#include "tree/model/nodetransfer.h"
#include "tree/model/outline.h"

namespace {

class DocumentLockTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    const wxString path = scratch.file("shared.vesk");
    {
      // root(p0(four leaves) p1(...) ...), the first pages on the groups bar.
      std::unique_ptr<Database> made = newSavedDocument(path);
      Node* root = made->getNode(1);
      root->setIntList(Key::ch, {});
      for (int i = 0; i < 12; ++i) {
        Node* page = made->newNode(1);
        root->editChildren(page->id, ChildEdit::append, 0);
        pages.push_back(page->id);
        for (int j = 0; j < 4; ++j) {
          Node* child = made->newNode(page->id);
          page->editChildren(child->id, ChildEdit::append, 0);
          leaves.push_back(child->id);
        }
      }
      // Where the user adds pages during the run: the newest ids, next to
      // those the server adds, so a level load meets the node map's inserts.
      Node* inbox = made->newNode(1);
      root->editChildren(inbox->id, ChildEdit::append, 0);
      inboxId = inbox->id;
      made->setProjectIntList(Key::grps, {1, pages[0], pages[1]});
      ASSERT_TRUE(made->saveAll());
    }
    // Opened afresh: headers are read from the file as the tree asks for them.
    doc = std::make_unique<Database>(defaults.get());
    ASSERT_EQ(doc->open(path), OpenCode::opened);
    serial = doc->serial;
    registry.addWindow(&window);
    registry.setDocument(&window, doc.get());
  }
  void TearDown() override {
    registry.removeWindow(&window);
    StoreTest::TearDown();
  }

  std::unique_ptr<Database> doc;
  int32_t serial = 0;
  std::vector<int32_t> pages, leaves;
  int32_t inboxId = 0;
  wxEvtHandler window;
  DocManager registry;
  ScopedGlobal<DocManager*> registrySwap{docManager, &registry};
};

// A connection thread as "/file/" and "/app/copyimg" are answered: the
// document found by its serial and a stored object added, and project values
// read as a page is built, all under the lock. Meanwhile the window thread
// loads tree levels, walks paths and looks, and changes the groups bar's
// order, style and remembered states.
TEST_F(DocumentLockTest, ServerThreadAddsObjectsWhileTheTreeAndTheGroupsBarWork) {
  std::atomic<bool> started{false}, stop{false};
  std::atomic<int> added{0};
  std::thread server([&] {
    started = true;
    while (!stop || added < 50) {
      DocumentStoreGuard guard;
      Database* target = registry.documentById(serial);
      if (!target) break;
      Node* object = target->newObject("image/png");
      object->setObjectData(std::string(40, 'x'), "picture.png");
      (void)target->getProjectAttr(Key::GFname);
      (void)target->getProjectIntList(Key::grps);
      ++added;
    }
  });
  while (!started) std::this_thread::yield();

  const RgbColour system(255, 255, 255);
  Database* db = doc.get();
  Node *root, *inbox;
  {
    DocumentStoreGuard guard;
    root = db->getNode(1);
    inbox = db->getNode(inboxId);
  }
  for (int round = 0; round < 40; ++round) {
    // The tree: a page added as the new-node command adds it, the levels of
    // its parent, of the root and of one branch, a path, the looks.
    {
      DocumentStoreGuard guard;
      Node* added = db->newNode(inboxId);
      inbox->editChildren(added->id, ChildEdit::append, 0);
    }
    EXPECT_EQ(outlineLevel(db, inbox).size(), size_t(round + 1));
    std::vector<OutlineEntry> top = outlineLevel(db, root);
    ASSERT_EQ(top.size(), pages.size() + 1);
    Node* branch = top[size_t(round) % pages.size()].node;
    std::vector<OutlineEntry> level = outlineLevel(db, branch);
    ASSERT_EQ(level.size(), 4u);
    Node* leaf = level[size_t(round) % 4].node;
    EXPECT_TRUE(pathFromRoot(db, leaves[size_t(round * 7) % leaves.size()], 1).has_value());
    (void)nodeLook(leaf);
    (void)documentLook(db);
    EXPECT_EQ(outlineEntryOf(branch).node, branch);
    EXPECT_TRUE(isOutlinePage(db, leaf));
    EXPECT_EQ(resolveTransfer(NodeTransfer::node(serial, leaf->id), db, &registry).node, leaf);
    // The groups bar: its look and form, its groups, a new group and its
    // state, the order, a removal and the forgetting of deleted nodes.
    if (round % 5 == 0) {
      DocumentStoreGuard guard;
      db->removeProjectAttr(Key::Gsize);  // the defaults are stored again
    }
    const GroupLook look = loadGroupLook(db, system);
    EXPECT_EQ(look.height, 25);
    (void)groupsBarIsHorizontal(db);
    ASSERT_GE(groupNodesOf(db).size(), 3u);
    Node* group = groupNodeById(db, pages[2]);
    ASSERT_NE(group, nullptr);
    startGroupState(group);
    storeGroupState(group, {leaf->id, {pages[2], leaf->id}});
    EXPECT_EQ(rememberedTreeOf(group).selectedNodeId, leaf->id);
    forgetDeletedInGroup(group, {leaf->id});
    EXPECT_EQ(rememberedTreeOf(group).expandedIds, std::vector<int32_t>{pages[2]});
    (void)groupLabelOf(group);
    storeGroupOrder(db, round % 2 ? std::vector<int32_t>{1, pages[0], pages[1], pages[2]}
                                  : std::vector<int32_t>{1, pages[1], pages[0]});
    dropGroupState(group);
  }
  stop = true;
  server.join();

  // Every object the server added is there, and the outline is as it was.
  int objects = 0;
  {
    DocumentStoreGuard guard;
    for (auto& [id, node] : db->nodes) objects += node->type == kBlockObject;
  }
  EXPECT_EQ(objects, added.load());
  EXPECT_EQ(outlineLevel(db, root).size(), pages.size() + 1);
  EXPECT_EQ(outlineLevel(db, inbox).size(), 40u);
  ASSERT_TRUE(db->saveAll());
  EXPECT_EQ(sqliteQuery(db->fileName, "select count(*) from block where type=2"),
            std::to_string(added.load()) + "\n");
}

}  // namespace
