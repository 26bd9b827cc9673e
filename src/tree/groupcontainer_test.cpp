#include "tree/groupcontainer.h"

#include "testsupport/window/tree.h"

namespace {

// A main window stand-in whose groups bar is real: the tree asks the bar for
// its group, as in the program.
class GroupMain : public FakeMain {
 public:
  explicit GroupMain(Database* db) : FakeMain(db) {
    bar = new GroupContainer(this, wxID_ANY, this, this, db);
    bar->warn = [this](const wxString& key) { warnings.push_back(key); };
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(nav, 1, wxEXPAND);
    sizer->Add(bar, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
  }
  GroupContainer* groupContainer() override { return bar; }
  void forEachPage(const std::vector<int32_t>&) override {}
  Node* currentGroupNode() override { return bar->currentGroupNode(); }
  int32_t currentGroupSelection() override { return bar->currentGroupSelection(); }
  std::vector<int32_t> currentGroupExpanded() override { return bar->currentGroupExpanded(); }

  GroupContainer* bar;
  std::vector<wxString> warnings;
};

// Root 1 -> {g, h}; g -> {a -> {a1}, b}; h -> {c}.
class GroupContainerTest : public OutlineDocumentTest {
 protected:
  void SetUp() override {
    stores.settings.set("save", "1100000000");
    g = make(db.getNode(1), "g");
    h = make(db.getNode(1), "h");
    a = make(g, "a");
    b = make(g, "b");
    a1 = make(a, "a1");
    c = make(h, "c");
    main = new GroupMain(&db);
    bar = main->bar;
    tree = main->treePanel();
  }
  void TearDown() override { closeWindow(main); }
  std::vector<int32_t> barOrder() {
    std::vector<int32_t> ids;
    for (GroupPanel* p : bar->panels()) ids.push_back(p->node->id);
    return ids;
  }
  bool expanded(Node* n) {
    wxTreeItemId item = tree->findItemOfNode(tree->GetRootItem(), n);
    return item.IsOk() && tree->IsExpanded(item);
  }

  Node *g, *h, *a, *b, *a1, *c;
  GroupMain* main;
  GroupContainer* bar;
  TreePanel* tree;
};

TEST_F(GroupContainerTest, LoadsTheDocumentsGroupsAndRefusesADuplicate) {
  db.setProjectAttr(Key::grps, wxString::Format("1,999,%d", g->id));  // 999: no such node
  bar->rebuild();
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{1, g->id}));
  EXPECT_EQ(bar->currentGroupNode(), nullptr);

  EXPECT_FALSE(bar->addGroupAtEnd(g->id));
  EXPECT_EQ(main->warnings, std::vector<wxString>{"m.SameGroupExists"});
  EXPECT_EQ(db.getProjectAttr(Key::grps), wxString::Format("1,999,%d", g->id))
      << "a refused add changes no order";

  EXPECT_TRUE(bar->addGroup(h->id, 1));
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{1, h->id, g->id}));
  EXPECT_EQ(db.getProjectAttr(Key::grps), wxString::Format("1,%d,%d", h->id, g->id));
  EXPECT_EQ(h->getInt(Key::grpsel), h->id);

  bar->clearSelection();
  EXPECT_TRUE(bar->panels().empty());
  EXPECT_FALSE(bar->showNodeInGroup(1, nullptr));
}

TEST_F(GroupContainerTest, EachGroupRemembersItsTreeAndShowsItAgain) {
  bar->rebuild();
  bar->addGroupAtEnd(1);
  bar->addGroupAtEnd(g->id);
  ASSERT_TRUE(bar->showNodeInGroup(g->id, a1));
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), g);
  EXPECT_EQ(tree->getSelectedNode(), a1);
  EXPECT_EQ(main->shown, a1);
  EXPECT_EQ(main->shownGroup, g->id);
  EXPECT_TRUE(expanded(a));

  int saves = main->saves;
  ASSERT_TRUE(bar->showNodeInGroup(1, nullptr));  // the root group's remembered node: itself
  EXPECT_GT(main->saves, saves) << "the article is saved before the tree changes";
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), db.getNode(1));
  EXPECT_EQ(tree->getSelectedNode(), db.getNode(1));

  // Back in g: its tree comes back expanded as it was, on its node.
  GroupPanel* gPanel = bar->panels()[1];
  EXPECT_TRUE(bar->selectGroup(gPanel));
  EXPECT_EQ(tree->getSelectedNode(), a1);
  EXPECT_TRUE(expanded(a));

  // Clicking the selected group again keeps the tree and reshows its node.
  wxTreeItemId rootItem = tree->GetRootItem();
  main->shown = nullptr;
  EXPECT_TRUE(bar->selectGroup(gPanel));
  EXPECT_EQ(tree->GetRootItem(), rootItem) << "the tree was loaded again";
  EXPECT_EQ(main->shown, a1);

  // Saved into the nodes only under the second flag of "save".
  stores.settings.set("save", "1000000000");
  bar->save();
  EXPECT_EQ(g->getInt(Key::grpsel), g->id);
  stores.settings.set("save", "1100000000");
  bar->save();
  EXPECT_EQ(g->getInt(Key::grpsel), a1->id);
  EXPECT_EQ(g->getIntList(Key::grpexp), (std::vector<int32_t>{g->id, a->id}));
}

TEST_F(GroupContainerTest, MovingAGroupKeepsTheOrderInTheDocument) {
  bar->rebuild();
  for (Node* n : {db.getNode(1), g, h, a}) bar->addGroupAtEnd(n->id);
  struct Case {
    int32_t id;
    int index;
    std::vector<int32_t> order;
  } cases[] = {
      {g->id, 1, {1, g->id, h->id, a->id}},   // onto itself
      {g->id, 2, {1, g->id, h->id, a->id}},   // onto the panel right after it
      {g->id, -1, {1, h->id, a->id, g->id}},  // onto no panel: to the end
      {g->id, 0, {g->id, 1, h->id, a->id}},   // forward
      {g->id, 3, {1, h->id, g->id, a->id}},   // back: lands before the panel dropped on
      {999, 0, {1, h->id, g->id, a->id}},     // not on the bar
  };
  for (const Case& c : cases) {
    bar->moveGroup(c.id, c.index);
    EXPECT_EQ(barOrder(), c.order) << c.id << " to " << c.index;
    EXPECT_EQ(db.getProjectIntList(Key::grps), c.order);
  }
}

TEST_F(GroupContainerTest, RemovingTheSelectedGroupShowsTheRoot) {
  bar->rebuild();
  bar->addGroupAtEnd(1);
  bar->addGroupAtEnd(g->id);
  bar->showNodeInGroup(g->id, a1);
  GroupPanel* gPanel = bar->panels()[1];
  bar->removeGroup(gPanel);
  EXPECT_EQ(barOrder(), std::vector<int32_t>{1});
  EXPECT_EQ(bar->currentGroupNode(), db.getNode(1));
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), db.getNode(1));
  EXPECT_EQ(g->getAttr(Key::grpsel), "");
  EXPECT_EQ(db.getProjectAttr(Key::grps), "1");
}

TEST_F(GroupContainerTest, DeletedNodesLeaveTheBarAndEveryGroupsState) {
  bar->rebuild();
  bar->addGroupAtEnd(1);
  bar->addGroupAtEnd(g->id);
  bar->addGroupAtEnd(h->id);
  bar->showNodeInGroup(1, nullptr);
  g->setInt(Key::grpsel, a1->id);
  g->setIntList(Key::grpexp, {g->id, a->id, b->id});
  bar->removeDeletedGroups({h->id, a->id, a1->id});
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{1, g->id}));
  EXPECT_EQ(db.getProjectIntList(Key::grps), (std::vector<int32_t>{1, g->id}));
  EXPECT_EQ(g->getInt(Key::grpsel), g->id);
  EXPECT_EQ(g->getIntList(Key::grpexp), (std::vector<int32_t>{g->id, b->id}));
}

TEST_F(GroupContainerTest, StyleComesFromTheDocumentOrItsDefaultsAreStored) {
  bar->loadStyle();
  EXPECT_EQ(db.getProjectAttr(Key::Gsize), "-1,25");
  EXPECT_EQ(db.getProjectAttr(Key::GFname), "Arial");
  EXPECT_EQ(db.getProjectAttr(Key::Ghi), "FEFAE9");

  db.setProjectAttr(Key::Gsize, "30");  // one number is not a size
  db.setProjectAttr(Key::Gshi, "102030");
  bar->loadStyle();
  EXPECT_EQ(db.getProjectAttr(Key::Gsize), "-1,25");
  EXPECT_EQ(bar->groupStyle().height, 25);
  EXPECT_EQ(bar->groupStyle().selBackColour, wxColour(0x10, 0x20, 0x30));
}

}  // namespace
