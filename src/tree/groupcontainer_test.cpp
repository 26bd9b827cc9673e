#include "tree/groupcontainer.h"

#include "testsupport/store.h"
#include "tree/groupdroptarget.h"
#include "tree/nodedataobject.h"
#include "testsupport/window/program.h"
#include "testsupport/window/tree.h"
#include "ui/controls/imagebutton.h"

namespace {

wxPoint middleOf(wxWindow* window) {
  wxRect r = window->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

// A main window stand-in whose groups bar is real: the tree asks the bar for
// its group, as in the program.
class GroupMain : public FakeMain {
 public:
  explicit GroupMain(Database* db) : FakeMain(db) {
    bar = new GroupContainer(this, wxID_ANY, this, this, db);
    bar->warn = [this](const wxString& key) { warnings.push_back(key); };
    // The bar across the window's width above the tree, as a horizontal
    // bar sits; the vertical form is as tall as it needs.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 1, wxEXPAND);
    sizer->Add(nav, 2, wxEXPAND);
    SetSizer(sizer);
    Layout();
  }
  GroupContainer* groupContainer() override { return bar; }
  void forEachPage(const std::vector<int32_t>&) override {}

  GroupContainer* bar;
  std::vector<wxString> warnings;
};

// Root 1 -> {g, h}; g -> {a -> {a1}, b}; h -> {c}. Each case runs on both
// forms of the bar: the parameter is the document's "Glay".
class GroupContainerTest : public OutlineDocumentTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    stores.settings.set("save", "1100000000");
    db.setProjectInt(Key::Glay, GetParam());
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

  // Set by the first left-button drag motion over a watched window.
  void watchDrags(wxWindow* window) {
    window->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      if (event.Dragging() && event.LeftIsDown()) dragStarted = true;
      event.Skip();
    });
  }

  Node *g, *h, *a, *b, *a1, *c;
  std::atomic<bool> dragStarted{false};
  GroupMain* main;
  GroupContainer* bar;
  TreePanel* tree;
};

TEST_P(GroupContainerTest, LoadsTheDocumentsGroupsAndRefusesADuplicate) {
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

TEST_P(GroupContainerTest, EachGroupRemembersItsTreeAndShowsItAgain) {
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

  // Back in g by a click on its panel: its tree comes back expanded as it was, on its node.
  GroupPanel* gPanel = bar->panels()[1];
  guitest::realClick(gPanel, wxPoint(5, 5));
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar->currentGroupNode() == g; })) << "the click on g";
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), g);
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

TEST_P(GroupContainerTest, MovingAGroupKeepsTheOrderInTheDocument) {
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

TEST_P(GroupContainerTest, RemovingTheSelectedGroupShowsTheRoot) {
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

TEST_P(GroupContainerTest, DeletedNodesLeaveTheBarAndEveryGroupsState) {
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

TEST_P(GroupContainerTest, StyleComesFromTheDocumentOrItsDefaultsAreStored) {
  struct Case {
    const char* gsize;  // null: the document has no "Gsize"
    const char* storedAfter;
    int width, height;
  } cases[] = {
      {nullptr, "-1,25", -1, 25},  // defaults, stored with the rest of the look
      {"30", "-1,25", -1, 25},     // one number is not a size: repaired
      {"80,30", "80,30", 80, 30},
      {"120,40,7", "120,40,7", 120, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gsize ? c.gsize : "none");
    if (c.gsize)
      db.setProjectAttr(Key::Gsize, c.gsize);
    else
      db.setProjectAttr(Key::Gsize, "");
    bar->loadStyle();
    EXPECT_EQ(db.getProjectAttr(Key::Gsize), c.storedAfter);
    EXPECT_EQ(bar->groupStyle().width, c.width);
    EXPECT_EQ(bar->groupStyle().height, c.height);
  }
  EXPECT_EQ(db.getProjectAttr(Key::GFname), "Arial");
  EXPECT_EQ(db.getProjectAttr(Key::Ghi), "FEFAE9");
  db.setProjectAttr(Key::Gshi, "102030");
  bar->loadStyle();
  EXPECT_EQ(bar->groupStyle().selBackColour, wxColour(0x10, 0x20, 0x30));
}

// Left open by the design: the selected group goes while the root is no
// group. The next group takes over, and with none left the tree is empty;
// no removed panel is ever used again.
TEST_P(GroupContainerTest, RemovingTheSelectedGroupWithoutARootGroup) {
  bar->rebuild();
  bar->addGroupAtEnd(g->id);
  bar->addGroupAtEnd(h->id);
  ASSERT_TRUE(bar->showNodeInGroup(g->id, a1));
  bar->removeGroup(bar->panels()[0]);
  ASSERT_EQ(barOrder(), std::vector<int32_t>{h->id});
  EXPECT_EQ(bar->currentGroupNode(), h);
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), h);
  EXPECT_EQ(tree->getSelectedNode(), h);

  bar->removeGroup(bar->panels()[0]);
  EXPECT_TRUE(bar->panels().empty());
  EXPECT_EQ(bar->currentGroupNode(), nullptr);
  EXPECT_FALSE(tree->GetRootItem().IsOk()) << "the tree still shows a removed group";
  EXPECT_EQ(db.getProjectAttr(Key::grps), "");
  guitest::pump();  // the destroyed panels go
  EXPECT_EQ(bar->currentGroupSelection(), 0);
}

// What a save leaves in the file, read back by the sqlite3 command line: the
// order always, the groups' tree states only under the second "save" flag.
TEST_P(GroupContainerTest, SavedGroupsAreInTheFile) {
  ScratchFolder scratch;
  db.fileName = scratch.file("groups.vesk");
  bar->rebuild();
  for (Node* n : {db.getNode(1), g, h}) bar->addGroupAtEnd(n->id);
  ASSERT_TRUE(bar->showNodeInGroup(g->id, a1));
  bar->moveGroup(h->id, 0);
  auto header = [&](Node* n) {
    return sqliteQuery(db.fileName, "select cast(hdr as text) from block where id=" + std::to_string(n->id));
  };
  auto grps = [&] { return sqliteQuery(db.fileName, "select value from project where name='grps'"); };

  stores.settings.set("save", "1000000000");
  bar->save();
  ASSERT_TRUE(db.saveAll());
  EXPECT_EQ(grps(), wxString::Format("%d,1,%d\n", h->id, g->id).utf8_string());
  EXPECT_NE(header(g).find(wxString::Format("grpsel=%d\n", g->id).utf8_string()), std::string::npos)
      << header(g);
  EXPECT_EQ(header(g).find("grpexp=" + std::to_string(g->id)), std::string::npos) << header(g);

  stores.settings.set("save", "1100000000");
  bar->save();
  ASSERT_TRUE(db.saveAll());
  EXPECT_NE(header(g).find(wxString::Format("grpsel=%d\n", a1->id).utf8_string()), std::string::npos)
      << header(g);
  EXPECT_NE(header(g).find(wxString::Format("grpexp=%d,%d\n", g->id, a->id).utf8_string()), std::string::npos)
      << header(g);
  EXPECT_NE(header(h).find(wxString::Format("grpsel=%d\n", h->id).utf8_string()), std::string::npos)
      << header(h);

  // Removing a group forgets its state in the file as well.
  bar->removeGroup(bar->panels()[2]);
  ASSERT_TRUE(db.saveAll());
  EXPECT_EQ(grps(), wxString::Format("%d,1\n", h->id).utf8_string());
  EXPECT_EQ(header(g).find("grpsel="), std::string::npos) << header(g);
}

TEST_P(GroupContainerTest, TheFormFollowsGlayAndBothAreDrawn) {
  db.setProjectAttr(Key::grps, wxString::Format("1,%d,%d", g->id, h->id));
  bar->rebuild();
  ASSERT_TRUE(bar->showNodeInGroup(g->id, nullptr));
  ASSERT_EQ(bar->groupContainer()->isHorizontal(), GetParam() == 1);
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar->IsShownOnScreen(); }));
  guitest::pump(200);
  EXPECT_GE(guitest::colourCount(guitest::screenshot(bar)), 4) << "the bar is blank";

  // The orientation toggle: the other form, the same groups, the group marked again.
  Node* was = bar->currentGroupNode();
  db.setProjectInt(Key::Glay, GetParam() == 1 ? 0 : 1);
  bar->rebuild();
  EXPECT_EQ(bar->groupContainer()->isHorizontal(), GetParam() != 1);
  EXPECT_EQ(bar->currentGroupNode(), nullptr);
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{1, g->id, h->id}));
  bar->highlightGroup(was);
  EXPECT_EQ(bar->currentGroupNode(), g);
  EXPECT_TRUE(bar->panels()[1]->isSelected());
  guitest::pump(200);
  EXPECT_GE(guitest::colourCount(guitest::screenshot(bar)), 4) << "the bar is blank";
}

TEST_P(GroupContainerTest, IndexAtFindsTheVisiblePanelUnderAPoint) {
  db.setProjectAttr(Key::grps, wxString::Format("1,%d", g->id));
  bar->rebuild();
  guitest::pump();
  GroupPanel* second = bar->panels()[1];
  wxPoint inSecond = bar->ScreenToClient(second->GetScreenRect().GetPosition() + wxPoint(3, 3));
  EXPECT_EQ(bar->indexAt(inSecond.x, inSecond.y), 1);
  wxPoint inFirst = bar->ScreenToClient(bar->panels()[0]->GetScreenRect().GetPosition() + wxPoint(3, 3));
  EXPECT_EQ(bar->indexAt(inFirst.x, inFirst.y), 0);
  wxPoint below = bar->ScreenToClient(second->GetScreenRect().GetBottomRight() + wxPoint(0, 40));
  EXPECT_EQ(bar->indexAt(below.x, below.y), -1);

  bar->resizePanels(60, 33);
  guitest::pump();
  for (GroupPanel* panel : bar->panels()) EXPECT_EQ(panel->GetMinSize(), wxSize(60, 33));
  if (GetParam() == 0) {
    EXPECT_EQ(bar->panels()[0]->GetSize().GetHeight(), 33);
  }
}

// Drops as the bar's drop target receives them: each record goes through
// the "QuenvelNode" data object's bytes first.
TEST_P(GroupContainerTest, DropsAddAndMoveGroupsOfThisDocumentOnly) {
  main->SetSize(wxSize(600, 500));  // the strip shows all three groups
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar->GetSize().GetWidth() == 600; }));
  db.setProjectAttr(Key::grps, wxString::Format("1,%d", g->id));
  bar->rebuild();
  guitest::pump();
  auto* target = dynamic_cast<GroupDropTarget*>(bar->GetDropTarget());
  ASSERT_NE(target, nullptr);
  auto carried = [](const NodeTransfer& sent) {
    NodeDataObject out(sent), in;
    std::string bytes(out.GetDataSize(), '\0');
    out.GetDataHere(bytes.data());
    in.SetData(bytes.size(), bytes.data());
    return in.record();
  };
  auto onPanel = [&](int index) {
    return bar->ScreenToClient(bar->panels()[index]->GetScreenRect().GetPosition() + wxPoint(4, 4));
  };
  Database other{nullptr};
  other.initNew();
  ASSERT_NE(other.serial, db.serial);
  NodeTransfer oddKind = NodeTransfer::group(db.serial, g->id);
  oddKind.kind = 5;
  struct Case {
    const char* what;
    NodeTransfer record;
    int onIndex;  // -1: below every panel
    bool taken;
    std::vector<int32_t> order;
  } cases[] = {
      {"a node onto the first panel", NodeTransfer::node(db.serial, h->id), 0, true, {h->id, 1, g->id}},
      {"a group onto itself", NodeTransfer::group(db.serial, g->id), 2, true, {h->id, 1, g->id}},
      {"a group onto no panel", NodeTransfer::group(db.serial, h->id), -1, true, {1, g->id, h->id}},
      {"a group onto the next panel", NodeTransfer::group(db.serial, 1), 1, true, {1, g->id, h->id}},
      {"a group onto the first", NodeTransfer::group(db.serial, h->id), 0, true, {h->id, 1, g->id}},
      {"another window's node", NodeTransfer::node(other.serial, 2), 0, false, {h->id, 1, g->id}},
      {"another window's group", NodeTransfer::group(other.serial, 1), -1, false, {h->id, 1, g->id}},
      {"a kind of no meaning", oddKind, -1, false, {h->id, 1, g->id}},
      {"a node the document lacks", NodeTransfer::node(db.serial, 999), 0, false, {h->id, 1, g->id}},
      {"an empty record", NodeTransfer(), 0, false, {h->id, 1, g->id}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wxPoint at = c.onIndex >= 0 ? onPanel(c.onIndex) : wxPoint(2, bar->GetClientSize().GetHeight() - 2);
    if (c.onIndex < 0 && GetParam() == 1)
      at = wxPoint(bar->GetClientSize().GetWidth() - 2, 2);  // on the buttons
    EXPECT_EQ(target->dropRecord(carried(c.record), at.x, at.y, wxDragMove),
              c.taken ? wxDragMove : wxDragNone);
    guitest::pump();
    EXPECT_EQ(barOrder(), c.order);
    EXPECT_EQ(db.getProjectIntList(Key::grps), c.order);
  }
  EXPECT_TRUE(main->warnings.empty());
  target->dropRecord(carried(NodeTransfer::node(db.serial, g->id)), 2, 2, wxDragMove);
  guitest::pump();
  EXPECT_EQ(main->warnings, std::vector<wxString>{"m.SameGroupExists"}) << "a node on the bar already";
}

// Real drags under the X server: a panel dropped on the first panel of its
// bar moves there; a panel of another main window (its document has the
// same node ids) is refused.
TEST_P(GroupContainerTest, DraggedPanelsReorderTheBarAndOtherWindowsAreRefused) {
  main->SetSize(wxSize(600, 500));
  db.setProjectAttr(Key::grps, wxString::Format("1,%d,%d", g->id, h->id));
  Database otherDb{nullptr};
  otherDb.initNew();
  otherDb.getNode(1)->setIntList(Key::ch, {});
  for (const char* caption : {"g2", "h2", "x2"}) {
    Node* n = otherDb.newNode(1);
    n->setAttr(Key::cap, caption);
    otherDb.getNode(1)->editChildren(n->id, ChildEdit::append, 0);
  }
  otherDb.setProjectInt(Key::Glay, GetParam());
  otherDb.setProjectAttr(Key::grps, wxString::Format("1,%d", h->id));
  auto* other = new GroupMain(&otherDb);
  other->SetSize(wxRect(640, 20, 600, 500));
  bar->rebuild();
  other->bar->rebuild();
  ASSERT_TRUE(guitest::pumpUntil([&] {
    return bar->GetSize().GetWidth() == 600 && other->bar->GetSize().GetWidth() == 600 &&
           bar->panels()[2]->IsShownOnScreen() && other->bar->panels()[1]->IsShownOnScreen();
  }));
  guitest::pump(200);

  watchDrags(other->bar->panels()[1]);
  dragWithPointer(middleOf(other->bar->panels()[1]), middleOf(bar->panels()[0]), dragStarted);
  EXPECT_TRUE(dragStarted) << "the other window's panel was not dragged";
  // Then h onto the first panel of its own bar; the refused drop was over before.
  watchDrags(bar->panels()[2]);
  for (int attempt = 0; attempt < 3 && barOrder()[0] != h->id; ++attempt) {
    dragStarted = false;
    dragWithPointer(middleOf(bar->panels()[2]), middleOf(bar->panels()[0]), dragStarted);
    guitest::pumpUntil([&] { return barOrder()[0] == h->id; }, 20000);
  }
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{h->id, 1, g->id}));
  EXPECT_EQ(db.getProjectIntList(Key::grps), (std::vector<int32_t>{h->id, 1, g->id}));
  EXPECT_EQ(otherDb.getProjectIntList(Key::grps), (std::vector<int32_t>{1, h->id}))
      << "the source is unchanged";
  EXPECT_TRUE(main->warnings.empty()) << "the other window's drop was taken for a duplicate";
  closeWindow(other);
}

// A tree node dragged onto the bar with the real pointer becomes a group
// where it is dropped.
TEST_P(GroupContainerTest, ATreeNodeDraggedOntoTheBarBecomesAGroup) {
  main->SetSize(wxSize(600, 500));
  db.setProjectAttr(Key::grps, wxString::Format("1,%d", g->id));
  bar->rebuild();
  ASSERT_TRUE(bar->showNodeInGroup(1, nullptr));
  wxTreeItemId item = tree->findItem(h->id, false);
  ASSERT_TRUE(item.IsOk());
  ASSERT_TRUE(guitest::pumpUntil([&] {
    return bar->GetSize().GetWidth() == 600 && bar->panels()[1]->IsShownOnScreen() && tree->IsShownOnScreen();
  }));
  guitest::pump(200);
  wxRect label;
  ASSERT_TRUE(tree->GetBoundingRect(item, label, true));
  wxPoint from = tree->ClientToScreen(label.GetPosition() + wxPoint(label.width / 2, label.height / 2));
  tree->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) {
    dragStarted = true;
    event.Skip();
  });
  for (int attempt = 0; attempt < 3 && bar->panels().size() < 3; ++attempt) {
    dragStarted = false;
    dragWithPointer(from, middleOf(bar->panels()[1]), dragStarted);
    guitest::pumpUntil([&] { return bar->panels().size() == 3; }, 20000);
  }
  EXPECT_EQ(barOrder(), (std::vector<int32_t>{1, h->id, g->id}));
  EXPECT_EQ(db.getProjectIntList(Key::grps), (std::vector<int32_t>{1, h->id, g->id}));
  EXPECT_EQ(h->getInt(Key::grpsel), h->id);
}

INSTANTIATE_TEST_SUITE_P(BothForms, GroupContainerTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "Horizontal" : "Vertical";
                         });

// ---------------------------------------------------------------- the horizontal strip

class GroupStripTest : public GroupContainerTest {
 protected:
  void SetUp() override {
    GroupContainerTest::SetUp();
    db.setProjectInt(Key::Glay, 1);
  }
  GroupContainerH* strip() { return dynamic_cast<GroupContainerH*>(bar->groupContainer()); }
  // The bar's groups are the root's children, named "n0".. as needed, after node 1.
  void makeGroups(int n) {
    wxString ids = "1";
    for (int i = 1; i < n; ++i) ids += wxString::Format(",%d", make(db.getNode(1), "n")->id);
    db.setProjectAttr(Key::grps, ids);
    bar->rebuild();
    ASSERT_NE(strip(), nullptr);
  }
  std::vector<bool> shown() {
    std::vector<bool> out;
    for (GroupPanel* p : bar->panels()) out.push_back(p->IsShown());
    return out;
  }
  void widen(int width) {
    main->SetSize(wxSize(width, 500));
    guitest::pumpUntil([&] { return bar->GetSize().GetWidth() == width; });
    guitest::pump();
  }
};

TEST_P(GroupStripTest, ColumnsForDividesTheWidthByTheMinimum) {
  makeGroups(5);
  struct Case {
    const char* minimum;  // "grpMinWidth"
    int width, columns;
  } cases[] = {
      {"", 350, 3},    {"100", 520, 5},  {"100", 199, 1}, {"100", 0, 1},
      {"100", 200, 2}, {"100", 5000, 5}, {"150", 520, 3}, {"x", 350, 3},
  };
  for (const Case& c : cases) {
    stores.settings.set("grpMinWidth", c.minimum);
    EXPECT_EQ(strip()->columnsFor(c.width), c.columns) << c.minimum << " " << c.width;
  }
  EXPECT_EQ(stores.settings.get("grpMinWidth"), "100") << "a minimum that is no number is stored as 100";
  bar->clearSelection();
  EXPECT_EQ(strip()->columnsFor(350), 0) << "no panels";
}

// The strip shows what fits, the arrows scroll it, and widening it at the
// right end brings in groups from the left rather than leaving room empty.
TEST_P(GroupStripTest, ScrollsWithTheArrowsAndGrowsFromTheRightEnd) {
  makeGroups(5);
  widen(300);  // (300 - 42) / 100: two groups fit
  ASSERT_TRUE(guitest::pumpUntil([&] { return strip()->visibleCount() == 2; })) << strip()->visibleCount();
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false}));
  ImageButton* left = strip()->button(GroupContainerH::cmdLeft);
  ImageButton* right = strip()->button(GroupContainerH::cmdRight);
  EXPECT_FALSE(left->isActive());
  EXPECT_TRUE(right->isActive());

  guitest::realClick(right, wxPoint(4, 4));
  ASSERT_TRUE(guitest::pumpUntil([&] { return strip()->firstVisible() == 1; }))
      << "a click on the right arrow";
  EXPECT_TRUE(left->isActive());
  guitest::clickButton(strip(), GroupContainerH::cmdRight);
  guitest::clickButton(strip(), GroupContainerH::cmdRight);
  guitest::clickButton(strip(), GroupContainerH::cmdRight);  // at the end already
  EXPECT_EQ(strip()->firstVisible(), 3);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true}));
  EXPECT_FALSE(right->isActive());

  widen(500);  // four fit
  ASSERT_TRUE(guitest::pumpUntil([&] { return strip()->visibleCount() == 4; })) << strip()->visibleCount();
  EXPECT_EQ(strip()->firstVisible(), 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true, true}));
  widen(280);
  ASSERT_TRUE(guitest::pumpUntil([&] { return strip()->visibleCount() == 2; }));
  EXPECT_EQ(strip()->firstVisible(), 1);

  // Adding makes the new group visible; removing at the end pulls the run back.
  bar->addGroupAtEnd(bar->panels()[1]->node->id);
  EXPECT_EQ(bar->panels().size(), 5u) << "the duplicate was refused";
  Node* extra = make(db.getNode(1), "extra");
  bar->addGroupAtEnd(extra->id);
  EXPECT_EQ(strip()->firstVisible(), 4);
  EXPECT_TRUE(bar->panels()[5]->IsShown());
  bar->removeGroup(bar->panels()[5]);
  bar->removeGroup(bar->panels()[4]);
  EXPECT_EQ(strip()->firstVisible() + strip()->visibleCount(), 4);
  EXPECT_TRUE(bar->panels()[3]->IsShown());
}

TEST_P(GroupStripTest, TheListMenuHoldsAtMost200AndShowsTheChosenGroup) {
  makeGroups(205);
  bar->panels()[1]->node->setAttr(Key::cap, "A & B");
  bar->panels()[2]->node->setAttr(Key::cap, "");
  widen(300);
  ASSERT_TRUE(bar->showNodeInGroup(1, nullptr));
  std::unique_ptr<wxMenu> menu(strip()->listMenu());
  ASSERT_EQ(menu->GetMenuItemCount(), 200u);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 409);
  EXPECT_EQ(menu->FindItemByPosition(199)->GetId(), 608);
  EXPECT_EQ(menu->FindItem(609), nullptr);
  EXPECT_TRUE(menu->IsChecked(409)) << "the selected group is ticked";
  EXPECT_FALSE(menu->IsChecked(410));
  EXPECT_EQ(menu->GetLabelText(410), "A & B") << "a caption is shown as it stands";

  // Choosing a hidden group scrolls it in at the nearer edge and selects it.
  auto choose = [&](int entry) {
    wxCommandEvent chosen(wxEVT_MENU, GroupContainerH::cmdFirstEntry + entry);
    strip()->GetEventHandler()->ProcessEvent(chosen);
  };
  int visible = strip()->visibleCount();
  choose(150);
  EXPECT_EQ(strip()->firstVisible(), 150 - visible + 1);
  EXPECT_EQ(bar->currentGroupNode(), bar->panels()[150]->node);
  EXPECT_EQ(tree->nodeOf(tree->GetRootItem()), bar->panels()[150]->node);
  choose(10);
  EXPECT_EQ(strip()->firstVisible(), 10);
  EXPECT_TRUE(bar->panels()[10]->IsShown());
  EXPECT_FALSE(bar->panels()[150]->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Strip, GroupStripTest, ::testing::Values(1));

}  // namespace
