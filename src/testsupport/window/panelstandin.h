// A main window for tests and benchmarks that need one only as the place
// pages and panes report to: no panes, no tabs, and the tab labelling does
// nothing. A stand-in overrides what it has (its frame, a page, a tree).
#pragma once

#include "tree/igetpanel.h"

class PanelStandIn : public IGetPanel {
 public:
  TabPage* currentPage() override { return nullptr; }
  GroupContainer* groupContainer() override { return nullptr; }
  TreePanel* treePanel() override { return nullptr; }
  Navigator* navigator() override { return nullptr; }
  TabPage* newTab(bool) override { return nullptr; }
  void showWelcomeInCurrentTab() override {}
  void showNodeInCurrentTab(Node*) override {}
  void setCurrentTabTitle(const wxString&) override {}
  void setCurrentTabBitmap(const wxBitmap&) override {}
  int refreshTabsOfNode(Node*) override { return 0; }
};
