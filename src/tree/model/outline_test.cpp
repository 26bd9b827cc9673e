/*
 * Runs the outline functions on a small document that is saved and opened again, so they work on
 * nodes that came from a file. The tests then bend that document, with missing children, cycles in
 * the child lists or the parents, and values set on the node or the document, and compare what
 * comes out. Each fixture test gets a fresh document from SetUp, so its changes stay out of the
 * others.
 */
#include "tree/model/outline.h"

#include "testsupport/store.h"

namespace {

// A saved and reopened document: the document root (1) holds the group root
// g; g's "ch" is {b, 999 (no node), a}; b has a child c; a has none.
class OutlineTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = scratch.file("outline.vesk");
    {
      // This local `doc` hides the member; the block destroys it before the member opens the same
      // path.
      auto doc = newSavedDocument(path);
      Node* root = doc->getNode(1);
      // Whatever the new document listed goes, which leaves g and, later, `outside` as the root's
      // children.
      root->setIntList(Key::ch, {});
      g = make(*doc, root)->id;
      Node* group = doc->getNode(g);
      a = make(*doc, group, "A")->id;
      b = make(*doc, group, "B")->id;
      c = make(*doc, doc->getNode(b), "C")->id;
      // b stands before a although a was made first, so list order and creation order can be told
      // apart.
      group->setIntList(Key::ch, {b, 999, a});
      outside = make(*doc, root, "outside")->id;
      ASSERT_TRUE(doc->saveAll());
    }
    doc = std::make_unique<Database>(defaults.get());
    ASSERT_EQ(doc->open(path), 0);
  }
  static Node* make(Database& d, Node* parent, const wxString& caption = "g") {
    // newNode records the parent id but does not enter the node in the parent's list; the append
    // below does that.
    Node* n = d.newNode(parent->id);
    n->setAttr(Key::cap, caption);
    parent->editChildren(n->id, ChildEdit::append, 0);
    return n;
  }
  wxString path;
  std::unique_ptr<Database> doc;
  int32_t g = 0, a = 0, b = 0, c = 0, outside = 0;
};

TEST_F(OutlineTest, LevelFollowsChOrderSkipsMissingIdsAndFlagsChildren) {
  auto level = outlineLevel(doc.get(), doc->getNode(g));
  // 999 has no node, so three ids give two entries.
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0].node->id, b);
  EXPECT_TRUE(level[0].hasChildren);
  EXPECT_EQ(level[1].node->id, a);
  EXPECT_FALSE(level[1].hasChildren);
  EXPECT_EQ(level[0].node->getAttr(Key::cap), "B");

  // The expand flag comes from "ch" alone, even when the children are gone.
  doc->getNode(a)->setIntList(Key::ch, {4242});
  EXPECT_TRUE(outlineLevel(doc.get(), doc->getNode(g))[1].hasChildren);
  EXPECT_TRUE(outlineLevel(doc.get(), doc->getNode(a)).empty());
  EXPECT_TRUE(outlineLevel(doc.get(), doc->getNode(c)).empty());
}

TEST_F(OutlineTest, ChCycleLevelLeavesOutExcludedAncestors) {
  doc->getNode(c)->setIntList(Key::ch, {g, b, a});  // c lists its own ancestors
  // Of the listed g, b and a, only a is not excluded.
  auto level = outlineLevel(doc.get(), doc->getNode(c), {c, b, g});
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(level[0].node->id, a);
}

TEST_F(OutlineTest, PathFromGroupRoot) {
  EXPECT_EQ(pathFromRoot(doc.get(), g, g), std::vector<int32_t>{});
  // The walk goes c, b and stops at g, which is left out; with 1 as the root, g becomes the first
  // id of the path.
  EXPECT_EQ(pathFromRoot(doc.get(), c, g), (std::vector<int32_t>{b, c}));
  EXPECT_EQ(pathFromRoot(doc.get(), c, 1), (std::vector<int32_t>{g, b, c}));
  EXPECT_FALSE(pathFromRoot(doc.get(), outside, g)) << "reaches -1 above the document root";
  EXPECT_FALSE(pathFromRoot(doc.get(), 999, g)) << "no such node";
  doc->getNode(a)->setParent(b);
  doc->getNode(b)->setParent(a);  // a parent cycle that misses the root
  EXPECT_FALSE(pathFromRoot(doc.get(), c, g));
}

TEST(StyleFlags, LettersAnywhereCaseSensitive) {
  struct Case {
    const char* attr;
    StyleFlags want;
  } cases[] = {
      {"", {}},
      {"B", {true, false, false}},
      {"UIB", {true, true, true}},
      {"bIu", {false, true, false}},
      {"xxUxx", {false, false, true}},
  };
  for (const Case& k : cases) EXPECT_EQ(styleFlagsOf(k.attr), k.want) << k.attr;
}

TEST_F(OutlineTest, NodeLookFallsBackToTheDocument) {
  doc->setProjectAttr(Key::NFattr, "I");
  doc->setProjectInt(Key::NFsize, 9);
  doc->setProjectAttr(Key::NFname, "Serif");
  doc->setProjectColour(Key::Nfc, RgbColour(0x10, 0x20, 0x30));
  doc->setProjectColour(Key::Tbg, RgbColour(0xEE, 0xEE, 0xE0));
  Node* node = doc->getNode(a);
  node->setAttr(Key::NFattr, "BU");
  node->setColour(Key::Nhi, RgbColour(255, 255, 0));

  OutlineLook look = nodeLook(node);
  // The node's "BU" replaces the document's "I" as a whole; the letters are not merged.
  EXPECT_EQ(look.style, (StyleFlags{true, false, true}));
  EXPECT_EQ(look.pointSize, 9);
  EXPECT_EQ(look.faceName, "Serif");
  EXPECT_EQ(look.text, RgbColour(0x10, 0x20, 0x30));
  EXPECT_EQ(look.background, RgbColour(255, 255, 0));

  OutlineLook control = documentLook(doc.get());
  EXPECT_EQ(control.style, (StyleFlags{false, true, false}));
  EXPECT_EQ(control.background, RgbColour(0xEE, 0xEE, 0xE0));
  EXPECT_EQ(control.text, RgbColour(0x10, 0x20, 0x30));

  // Without values anywhere: the toolkit's defaults, no colours.
  doc->removeProjectAttr(Key::NFsize);
  doc->removeProjectAttr(Key::Nfc);
  OutlineLook plain = nodeLook(doc->getNode(b));
  EXPECT_EQ(plain.pointSize, 0);
  EXPECT_FALSE(plain.text.valid);
  // The document still has "Tbg", but an item's background does not fall back to it.
  EXPECT_FALSE(plain.background.valid);
}

}  // namespace
