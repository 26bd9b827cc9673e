#include "tree/navigator.h"

#include "testsupport/window/tree.h"
#include "ui/controls/toolbarart.h"

namespace {

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override { db.initNew(); }
  guitest::ScopedStores stores;
  Database db{nullptr};
};

// Update-UI as the idle time runs it for the toolbar.
void updateTools(wxAuiToolBar* bar) { bar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE); }

// Found as a user would: the node tools looked enabled with a document open
// and did nothing, since the tree has no handlers for them yet.
TEST_F(NavigatorTest, NewPaneHasTheDefaultLayoutAndOnlyToolsWithHandlersEnabled) {
  auto* main = new FakeMain(&db);
  wxAuiToolBar* bar = main->nav->toolBar();
  EXPECT_EQ(stores.settings.get("navtoolbar"), "-2,1,2,3,4,5,6,7,8,9");
  for (int id : Navigator::toolIds) {
    ASSERT_NE(bar->FindTool(id), nullptr) << id;
    EXPECT_FALSE(bar->GetToolEnabled(id)) << id;
  }
  main->nav->enableTools(true);
  for (int id : Navigator::toolIds)
    EXPECT_EQ(bar->GetToolEnabled(id), id == Navigator::cmdNavMode || TreePanel::handlesCommand(id)) << id;
  // Whatever enabled a tool, update-UI puts it back.
  for (int id : Navigator::toolIds) bar->EnableTool(id, true);
  updateTools(bar);
  for (int id : Navigator::toolIds)
    EXPECT_EQ(bar->GetToolEnabled(id), id == Navigator::cmdNavMode || TreePanel::handlesCommand(id)) << id;
  main->nav->enableTools(false);
  updateTools(bar);
  for (int id : Navigator::toolIds) EXPECT_FALSE(bar->GetToolEnabled(id)) << id;
  main->Destroy();
}

TEST_F(NavigatorTest, StoredLayoutShowsOnlyItsTools) {
  stores.settings.set("navtoolbar", "9,0,1");
  auto* main = new FakeMain(&db);
  wxAuiToolBar* bar = main->nav->toolBar();
  EXPECT_NE(bar->FindTool(21), nullptr);
  EXPECT_NE(bar->FindTool(11), nullptr);
  EXPECT_EQ(bar->FindTool(14), nullptr);
  main->Destroy();
}

TEST_F(NavigatorTest, ModeShowsInToolAndColourAndCommandsReachTheTree) {
  stores.settings.set("c.async", "102030");
  auto* main = new FakeMain(&db);
  Navigator* nav = main->nav;
  auto* art = dynamic_cast<ToolbarArt*>(nav->toolBar()->GetArtProvider());
  ASSERT_NE(art, nullptr);
  wxColour normal = art->baseColour();
  main->group = db.getNode(1);
  nav->treePanel()->loadTree(db.getNode(1));

  // The tool sends command 11 to the pane.
  wxCommandEvent tool(wxEVT_TOOL, Navigator::cmdNavMode);
  nav->GetEventHandler()->ProcessEvent(tool);
  EXPECT_TRUE(nav->treePanel()->isNavigationMode());
  EXPECT_EQ(nav->toolBar()->GetToolToggled(Navigator::cmdNavMode), true);
  EXPECT_EQ(art->baseColour(), wxColour(0x10, 0x20, 0x30));
  EXPECT_FALSE(main->pageNavigation);

  EXPECT_FALSE(nav->toggleNavMode());
  EXPECT_FALSE(nav->toolBar()->GetToolToggled(Navigator::cmdNavMode));
  EXPECT_EQ(art->baseColour(), normal);
  EXPECT_TRUE(main->pageNavigation);
  EXPECT_EQ(main->focuses, 1);

  int seen = 0;
  nav->treePanel()->Bind(
      wxEVT_TOOL, [&](wxCommandEvent& e) { seen = e.GetId(); }, 36);
  wxCommandEvent right(wxEVT_TOOL, 36);
  nav->GetEventHandler()->ProcessEvent(right);
  EXPECT_EQ(seen, 36);
  wxCommandEvent unhandled(wxEVT_TOOL, 14);  // no handler in the tree: must not bounce back
  nav->GetEventHandler()->ProcessEvent(unhandled);
  main->Destroy();
}

}  // namespace
