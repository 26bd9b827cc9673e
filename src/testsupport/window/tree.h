// Support for the tree's window tests: a main window stand-in that records
// what the tree asks of the page and the groups bar, over a real document,
// and a fixture base that makes the document's outline.
#pragma once

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/command.h"
#include "tree/groupcontainer.h"
#include "tree/igetpanel.h"
#include "store/database.h"
#include "store/format.h"
#include "tree/navigator.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "testsupport/window/guitest.h"
#include "testsupport/window/program.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/treeiconlist.h"

class FakeMain;

// The groups bar as the tree asks it: the stand-in window's current group,
// its remembered selection and its remembered expanded nodes, as the test sets them.
class GroupBarStandIn : public GroupContainer {
 public:
  GroupBarStandIn(wxWindow* parent, FakeMain* main, Database* db);
  Node* currentGroupNode() const override;
  int32_t currentGroupSelection() const override;
  std::vector<int32_t> currentGroupExpanded() const override;

 private:
  FakeMain* main;
};

class FakeMain : public wxFrame, public IGetPanel, public TreeHost {
 public:
  explicit FakeMain(Database* db) : wxFrame(nullptr, wxID_ANY, "tree", wxPoint(20, 20), wxSize(300, 500)) {
    nav = new Navigator(this, this, this, db, archive);
    // A hidden child of the navigator, so that the navigator alone fills the window.
    standInBar = new GroupBarStandIn(nav, this, db);
    standInBar->Hide();
    Show();
  }
  // IGetPanel
  wxFrame* getFrame() override { return this; }
  TabPage* currentPage() override { return nullptr; }
  GroupContainer* groupContainer() override { return standInBar; }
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

  ImageArchive archive{QUENVEL_BINARY_DIR "/Data/toolbar.zip"};
  Navigator* nav;
  GroupBarStandIn* standInBar;
  Node* shown = nullptr;
  int32_t shownGroup = 0;
  int saves = 0, shows = 0, reloads = 0, focuses = 0;
  bool pageNavigation = true;
  bool pageModified = false;  // the current page's text, as isTextModified reports it
  std::vector<Node*> tabNodes;
  std::vector<std::vector<int32_t>> toldDeleted;
  std::vector<Node*> refreshed;
  // What the groups bar answers the tree.
  Node* group = nullptr;
  int32_t groupSelection = 0;
  std::vector<int32_t> groupExpanded;
};

inline GroupBarStandIn::GroupBarStandIn(wxWindow* parent, FakeMain* main, Database* db)
    : GroupContainer(parent, wxID_ANY, main, main, db), main(main) {}
inline Node* GroupBarStandIn::currentGroupNode() const { return main->group; }
inline int32_t GroupBarStandIn::currentGroupSelection() const { return main->groupSelection; }
inline std::vector<int32_t> GroupBarStandIn::currentGroupExpanded() const { return main->groupExpanded; }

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

// A left-button drag with the real pointer, as a user makes it, between two
// screen points. xdotool runs in another thread, so that this event loop and
// the drag's own loop inside the toolkit keep running: it presses the button
// at `from` and nudges until `started` holds (X sends the moves to whoever
// holds the pointer, so the moves onto the target wait until the drag has
// begun), moves onto `to` in steps and lets go there. Returns when the
// gesture is made; a loaded machine may lose one, so callers that wait for
// its effect make it again a few times.
inline void dragWithPointer(const wxPoint& from, const wxPoint& to, const std::atomic<bool>& started) {
  std::atomic<bool> done{false};
  std::thread mouse([&] {
    auto at = [](const wxPoint& p, int dx, int dy) {
      return "mousemove " + std::to_string(p.x + dx) + " " + std::to_string(p.y + dy) + " ";
    };
    xdotool(at(from, 0, 0) + "mousedown 1");
    for (int step = 1; step <= 40 && !started; ++step) xdotool(at(from, step % 2 ? 12 : 0, 2));
    for (int step = 0; step <= 10; ++step) xdotool(at(from + (to - from) * step / 10, 0, step % 2));
    for (int step = 0; step < 6; ++step) xdotool(at(to, step % 3, 0));
    xdotool("mouseup 1");
    done = true;
  });
  guitest::pumpUntil([&] { return done.load(); }, 120000);
  mouse.join();
}
