#include "tree/treepanel.h"

#include "testsupport/window/tree.h"

namespace {

// A three-level document: group g -> {a, b}; a -> {a1, a2}; a1 -> {x};
// `outside` is a sibling of g under the document root.
class TreePanelTest : public OutlineDocumentTest {
 protected:
  // The nodes are made before the window, and each make() appends to the parent's child list, so
  // the order of these calls is the order of siblings that the tests expect. The current group is
  // set here because selecting an item shows nothing new without one.
  void SetUp() override {
    g = make(db.getNode(1), "g");
    a = make(g, "a");
    b = make(g, "b");
    a1 = make(a, "a1");
    a2 = make(a, "a2");
    x = make(a1, "x");
    outside = make(db.getNode(1), "outside");
    main = new FakeMain(&db);
    main->group = g;
    tree = main->treePanel();
  }
  // The window goes while the document, a member of the base fixture, is still alive; the tree's
  // items hold pointers to its nodes.
  void TearDown() override { closeWindow(main); }
  // Lists the direct child items that are loaded, in display order, and loads nothing itself. An
  // empty result can therefore mean a collapsed branch as well as a node without children.
  std::vector<Node*> childNodes(const wxTreeItemId& item) {
    std::vector<Node*> out;
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
      out.push_back(tree->nodeOf(c));
    return out;
  }
  // Searches loaded items only, so an invalid result means that the node has no item at present,
  // not that it is missing from the document.
  wxTreeItemId itemOf(Node* n) { return tree->findItemOfNode(tree->GetRootItem(), n); }

  Node *g, *a, *b, *a1, *a2, *x, *outside;
  FakeMain* main;
  TreePanel* tree;
};

TEST_F(TreePanelTest, LoadsOneLevelAtATimeAndReloadsAfterCollapse) {
  EXPECT_EQ(tree->GetId(), 10);
  EXPECT_EQ(tree->GetName(), "treeCtrl");
  tree->loadTree(g);
  wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ(tree->GetItemText(root), "g");
  EXPECT_TRUE(tree->IsExpanded(root));
  EXPECT_EQ(childNodes(root), (std::vector<Node*>{a, b}));
  wxTreeItemId ia = itemOf(a);
  EXPECT_TRUE(tree->ItemHasChildren(ia));
  EXPECT_EQ(tree->GetChildrenCount(ia, false), 0u) << "children load on expand";
  EXPECT_FALSE(tree->ItemHasChildren(itemOf(b)));

  tree->Expand(ia);
  EXPECT_EQ(childNodes(ia), (std::vector<Node*>{a1, a2}));
  EXPECT_TRUE(tree->ItemHasChildren(itemOf(a1)));
  EXPECT_FALSE(itemOf(x).IsOk());

  tree->Collapse(ia);
  EXPECT_EQ(tree->GetChildrenCount(ia, false), 0u);
  EXPECT_TRUE(tree->ItemHasChildren(ia));
  // Three ids give two items: the unknown one is skipped, and the swapped order of the others
  // proves that expanding reads the list again instead of reusing the earlier items.
  a->setIntList(Key::ch, {a2->id, 4242, a1->id});  // changed meanwhile; 4242 names no node
  tree->Expand(ia);
  EXPECT_EQ(childNodes(ia), (std::vector<Node*>{a2, a1}));
}

TEST_F(TreePanelTest, GroupRootWithoutChildrenIsAloneWithoutButton) {
  tree->loadTree(b);
  EXPECT_EQ(tree->GetCount(), 1u);
  EXPECT_FALSE(tree->ItemHasChildren(tree->GetRootItem()));
}

TEST_F(TreePanelTest, RemembersExpandedBranchesAndIgnoresNodesOutsideTheGroup) {
  main->groupExpanded = {a->id, outside->id, a1->id};
  tree->loadTree(g);
  EXPECT_TRUE(tree->IsExpanded(itemOf(a)));
  EXPECT_TRUE(tree->IsExpanded(itemOf(a1)));
  EXPECT_TRUE(itemOf(x).IsOk());
  EXPECT_FALSE(itemOf(outside).IsOk());

  tree->SelectItem(itemOf(x));
  std::vector<int32_t> ids;
  int32_t selected = 0;
  tree->collectExpandedIds(ids, selected);
  // The group's root is in the result although it was not among the remembered ids, because
  // loadTree expands it by itself. x is selected but not expanded, so it is reported only through
  // the second argument.
  EXPECT_EQ(ids, (std::vector<int32_t>{g->id, a->id, a1->id}));
  EXPECT_EQ(selected, x->id);
}

TEST_F(TreePanelTest, SelectionShowsTheNodeInTheCurrentPage) {
  tree->loadTree(g);
  tree->SelectItem(itemOf(b));
  EXPECT_EQ(main->shown, b);
  EXPECT_EQ(main->shownGroup, g->id);
  EXPECT_EQ(main->saves, 1) << "the page stores its edits first";
  EXPECT_EQ(tree->getSelectedNode(), b);

  // A collapsed branch opens on the way to the node.
  tree->selectNode(x, false);
  EXPECT_EQ(tree->getSelectedNode(), x);
  EXPECT_EQ(main->shown, x);
  EXPECT_TRUE(tree->IsExpanded(itemOf(a1)));
  // Only the ancestors are opened on the way; the target node itself stays collapsed.
  EXPECT_FALSE(tree->IsExpanded(itemOf(x)));

  // Already selected, but the page shows something else: shown again.
  main->shown = b;
  // The selection has not moved, so no change event can be relied on here: selectNode has to
  // compare the page's node with the wanted one and show it itself.
  int shows = main->shows;
  tree->selectNode(x, false);
  EXPECT_EQ(main->shown, x);
  EXPECT_EQ(main->shows, shows + 1);
  tree->selectNode(x, false);
  EXPECT_EQ(main->shows, shows + 1) << "the page shows it already";

  // Collapsing a branch that holds the selection drops its items safely.
  tree->Collapse(itemOf(a));
  EXPECT_FALSE(itemOf(x).IsOk());
  Node* after = tree->getSelectedNode();
  // Where the selection goes when its item is deleted is left open: none, or the collapsed branch.
  // Both are accepted.
  EXPECT_TRUE(after == nullptr || after == a) << (after ? after->getAttr(Key::cap) : wxString());
  tree->selectNode(x, false);

  // Without a current group the page stores its edits but shows nothing new.
  main->group = nullptr;
  tree->SelectItem(itemOf(a));
  EXPECT_EQ(main->shown, x);
}

TEST_F(TreePanelTest, SelectFallsBackToRootOrPostsForAnotherGroup) {
  tree->loadTree(g);
  main->groupSelection = 9999;  // the remembered node was deleted
  tree->selectNode(nullptr, false);
  EXPECT_EQ(tree->getSelectedNode(), g);

  main->groupSelection = a2->id;
  tree->selectNode(nullptr, false);
  EXPECT_EQ(tree->getSelectedNode(), a2);

  std::vector<long> posted;
  main->Bind(
      wxEVT_MENU, [&](wxCommandEvent& e) { posted.push_back(e.GetExtraLong()); }, cmd::selectNode);
  tree->selectNode(outside, false);
  // The command is queued rather than handled at once, so the event loop has to run before its
  // absence or arrival can be judged.
  guitest::pump(20);
  EXPECT_TRUE(posted.empty());
  tree->selectNode(outside, true);
  guitest::pump(20);
  EXPECT_EQ(posted, std::vector<long>{outside->id});
  EXPECT_EQ(tree->getSelectedNode(), a2);
}

TEST_F(TreePanelTest, NavigationModeKeepsThePageUntilItEnds) {
  tree->loadTree(g);
  tree->SelectItem(itemOf(a));
  ASSERT_EQ(main->shown, a);
  EXPECT_TRUE(main->nav->toggleNavMode());
  EXPECT_FALSE(main->pageNavigation);
  tree->SelectItem(itemOf(b));
  EXPECT_EQ(main->shown, a) << "the page does not follow in navigation mode";

  // Activation in navigation mode leaves it and shows the selected node.
  wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, tree, itemOf(b));
  tree->GetEventHandler()->ProcessEvent(activate);
  EXPECT_FALSE(tree->isNavigationMode());
  EXPECT_EQ(main->shown, b);
  EXPECT_TRUE(main->pageNavigation);
  EXPECT_EQ(main->focuses, 1);
  EXPECT_EQ(main->reloads, 0);
  // The same event gives a different result because the first activation has already switched the
  // mode off.
  tree->GetEventHandler()->ProcessEvent(activate);
  EXPECT_EQ(main->reloads, 1) << "outside navigation mode activation reloads the page";

  main->nav->toggleNavMode();
  tree->loadTree(g);
  EXPECT_FALSE(tree->isNavigationMode()) << "a new group ends the mode";
  EXPECT_TRUE(main->pageNavigation);
}

TEST_F(TreePanelTest, ChCycleAndParentCycleDoNotHang) {
  a1->setIntList(Key::ch, {x->id, g->id, a->id});  // lists its own ancestors
  x->setIntList(Key::ch, {x->id});                 // and a node listing itself
  tree->loadTree(g);
  tree->ExpandAll();
  // Of the three listed ids only x gets an item; g and a are ancestors of a1, and items for them
  // would let ExpandAll descend without end.
  EXPECT_EQ(childNodes(itemOf(a1)), std::vector<Node*>{x});
  EXPECT_TRUE(childNodes(itemOf(x)).empty());
  // The six are g, a, b, a1, a2 and x.
  EXPECT_EQ(tree->GetCount(), 6u) << "one item per node";

  // b and a2 now name each other as parent, so the walk upwards from b goes b, a2, b and does not
  // reach g. It has to stop at the repeat and report no item.
  b->setParent(a2->id);
  a2->setParent(b->id);
  EXPECT_FALSE(tree->findItem(b->id, false).IsOk());
}

TEST_F(TreePanelTest, LookAndIconsComeFromNodeAndDocument) {
  // Document-wide defaults come first, then a's own values. b gets no look of its own, so it shows
  // what an item inherits.
  db.setProjectAttr(Key::NFattr, "I");
  db.setProjectColour(Key::Tbg, RgbColour(0xF0, 0xE0, 0xD0));
  db.setProjectColour(Key::Nfc, RgbColour(0, 0, 0x80));
  a->setAttr(Key::NFattr, "BU");
  a->setInt(Key::NFsize, 15);
  a->setColour(Key::Nfc, RgbColour(255, 0, 0));
  a->setColour(Key::Nhi, RgbColour(255, 255, 0));
  a->setAttr(Key::i, "bookmark");
  b->setAttr(Key::i, "no-such-icon");
  tree->applyDocumentLook();
  tree->loadTree(g);
  ASSERT_GT(icons.indexOf("bookmark"), 0);

  wxTreeItemId ia = itemOf(a), ib = itemOf(b);
  // What an item is drawn with: its own font, else the control's.
  auto shownFont = [&](const wxTreeItemId& item) {
    wxFont f = tree->GetItemFont(item);
    return f.IsOk() ? f : tree->GetFont();
  };
  wxFont fa = shownFont(ia), fb = shownFont(ib);
  EXPECT_EQ(fa.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_TRUE(fa.GetUnderlined());
  EXPECT_EQ(fa.GetStyle(), wxFONTSTYLE_NORMAL);
  EXPECT_EQ(fa.GetPointSize(), 15);
  EXPECT_EQ(fb.GetStyle(), wxFONTSTYLE_ITALIC) << "the document's NFattr";
  EXPECT_EQ(tree->GetItemTextColour(ia), wxColour(255, 0, 0));
  EXPECT_EQ(tree->GetItemBackgroundColour(ia), wxColour(255, 255, 0));
  EXPECT_EQ(tree->GetItemTextColour(ib), wxColour(0, 0, 0x80));
  EXPECT_EQ(tree->GetItemImage(ia), icons.indexOf("bookmark"));
  EXPECT_EQ(tree->GetItemImage(ib), 0);
  EXPECT_EQ(tree->GetBackgroundColour(), wxColour(0xF0, 0xE0, 0xD0));

  a->removeAttr(Key::NFattr);
  tree->reapplyLook();
  // Without its own style letters a falls back to the document's "I", which is not bold, while its
  // own size of 15 stays: each attribute is inherited separately.
  EXPECT_EQ(shownFont(ia).GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(shownFont(ia).GetPointSize(), 15);
  a->removeAttr(Key::NFsize);
  db.setProjectAttr(Key::NFattr, "U");  // the document's look changes: items follow
  tree->reapplyLook();
  EXPECT_TRUE(shownFont(ia).GetUnderlined());
  EXPECT_TRUE(shownFont(ib).GetUnderlined());
  // Replacing "I" with "U" must also remove the italic, so a restyled item cannot keep traits of
  // its earlier font.
  EXPECT_EQ(shownFont(ib).GetStyle(), wxFONTSTYLE_NORMAL);

  tree->setTreeBackgroundColour(wxColour(1, 2, 3));
  EXPECT_EQ(db.getProjectColour(Key::Tbg), RgbColour(1, 2, 3));

  tree->SelectItem(ib);
  EXPECT_EQ(tree->setItemTitleAndIcon(ib, "renamed", "bookmark"), b);
  EXPECT_EQ(b->getAttr(Key::cap), "renamed");
  EXPECT_EQ(tree->GetItemText(ib), "renamed");
  EXPECT_EQ(tree->GetItemImage(ib), icons.indexOf("bookmark"));
  // The tab is told once, because the renamed item is the selected one.
  EXPECT_EQ(main->tabNodes, std::vector<Node*>{b});

  tree->clear();
  EXPECT_EQ(tree->GetCount(), 0u);
  EXPECT_EQ(tree->GetBackgroundColour(), *wxWHITE);
}

}  // namespace
