// Support for the tree's window tests: a main window stand-in that records
// what the tree asks of the page and the groups bar, over a real document,
// and a fixture base that makes the document's outline.
#pragma once

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tree/igetpanel.h"
#include "store/database.h"
#include "store/format.h"
#include "tree/navigator.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/controls/guitest.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/treeiconlist.h"

class FakeMain : public wxFrame, public IGetPanel, public TreeHost {
 public:
  explicit FakeMain(Database* db) : wxFrame(nullptr, wxID_ANY, "tree", wxPoint(20, 20), wxSize(300, 500)) {
    nav = new Navigator(this, this, this, db, archive);
    Show();
  }
  // IGetPanel
  wxFrame* getFrame() override { return this; }
  TabPage* currentPage() override { return nullptr; }
  GroupContainer* groupContainer() override { return nullptr; }
  TreePanel* treePanel() override { return nav->treePanel(); }
  Navigator* navigator() override { return nav; }
  TabPage* newTab(bool) override { return nullptr; }
  void showWelcomeInCurrentTab() override {}
  void showNodeInCurrentTab(Node* node) override { tabNodes.push_back(node); }
  void setCurrentTabTitle(const wxString&) override {}
  void setCurrentTabBitmap(const wxBitmap&) override {}
  int refreshTabsOfNode(Node* node) override {
    refreshed.push_back(node);
    return 0;
  }
  // TreeHost
  Node* currentPageNode() override { return shown; }
  void saveCurrentArticle() override { ++saves; }
  bool saveCurrentArticleIfModified() override {
    if (!pageModified) return false;
    ++saves;
    pageModified = false;
    return true;
  }
  void showNodeInCurrentPage(Node* node, int32_t groupNodeId) override {
    shown = node;
    shownGroup = groupNodeId;
    ++shows;
  }
  void reloadCurrentPage() override { ++reloads; }
  void enableCurrentPageNavigation(bool enable) override { pageNavigation = enable; }
  void focusCurrentPage() override { ++focuses; }
  // As a page does: the shown node is let go when it is deleted.
  void forEachPage(const std::vector<int32_t>& nodeIds) override {
    toldDeleted.push_back(nodeIds);
    if (shown && std::find(nodeIds.begin(), nodeIds.end(), shown->id) != nodeIds.end()) shown = nullptr;
  }
  Node* currentGroupNode() override { return group; }
  int32_t currentGroupSelection() override { return groupSelection; }
  std::vector<int32_t> currentGroupExpanded() override { return groupExpanded; }

  ImageArchive archive{QUENVEL_BINARY_DIR "/Data/toolbar.zip"};
  Navigator* nav;
  Node* shown = nullptr;
  int32_t shownGroup = 0;
  int saves = 0, shows = 0, reloads = 0, focuses = 0;
  bool pageNavigation = true;
  bool pageModified = false;  // the current page's text, as isTextModified reports it
  std::vector<Node*> tabNodes;
  std::vector<std::vector<int32_t>> toldDeleted;
  std::vector<Node*> refreshed;
  Node* group = nullptr;
  int32_t groupSelection = 0;
  std::vector<int32_t> groupExpanded;
};

// A new document whose root has no children yet, the node icons installed,
// and private settings and text stores; make() adds captioned pages.
class OutlineDocumentTest : public ::testing::Test {
 protected:
  OutlineDocumentTest() {
    db.initNew();
    db.getNode(1)->setIntList(Key::ch, {});
  }
  // A new last child of `parent` captioned `caption`.
  Node* make(Node* parent, const char* caption) {
    Node* n = db.newNode(parent->id);
    n->setAttr(Key::cap, caption);
    parent->editChildren(n->id, ChildEdit::append, 0);
    return n;
  }
  // Destroys the window and lets the loop finish with it.
  static void closeWindow(wxFrame* window) {
    window->Destroy();
    guitest::pump(10);
  }

  guitest::ScopedStores stores;
  TreeIconList icons{QUENVEL_BINARY_DIR "/Data/", "treeicons.txt"};
  ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  Database db{nullptr};
};
