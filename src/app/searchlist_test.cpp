// The search results window over a real main window (outline, groups bar,
// page view on WebKit, the page server): a document search from each range
// fills it (the counts checked against grep over the nodes' plain texts), a
// row jumps to its node and hit as the Jump button and the Enter key send
// it, closing hides it while it holds hits, and a node deleted since the
// search is passed over.
#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/mainframe.h"
#include "app/model/runswitches.h"
#include "app/searchlist.h"
#include "core/commands.h"
#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/pump.h"
#include "tree/groupcontainer.h"
#include "tree/treepanel.h"
#include "ui/controls/treeiconlist.h"
#include "ui/model/findhistory.h"
#include "webcontrol/iwebcontrol.h"

namespace {

class SearchListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    interaction = new ScopedGlobal<bool>(runSwitches.nonInteractive, true);
    scratch = new ScratchFolder("searchlist");
    stores = new Stores;
    // Without it a document search stays in its start node.
    stores->settings.set("maxSearchCount", "1000");
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
  }
  static void TearDownTestSuite() {
    server.reset();
    delete stores;
    delete scratch;
    delete interaction;
  }
  void SetUp() override {
    frame = new MainFrame("search test", wxPoint(0, 0), wxSize(1000, 700));
    frame->Show();
    ASSERT_TRUE(frame->openFile(makeDocument()));
    results = new SearchList(frame, wxID_ANY, wxPoint(300, 300), wxSize(500, 300), frame, &results);
  }
  void TearDown() override { EXPECT_TRUE(destroyTopLevelWindows()) << "a window of the test stays"; }

  // The root with A (holding B) and C; "apple" in captions and texts.
  wxString makeDocument() {
    const wxString path = scratch->file(wxString("search.vesk"));
    if (wxFileExists(path)) wxRemoveFile(path);
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = path;
    Node* root = doc.getNode(1);
    root->setAttr(Key::cap, "Root");
    Node* a = doc.getNode(2);
    a->setAttr(Key::cap, "Apple notes");
    a->setBodyText("<p>apple one</p><p>Apple two, pineapple</p>");
    Node* b = doc.newNode(a->id);
    b->setAttr(Key::cap, "B");
    b->setBodyText("<p>an APPLE a day</p>");
    a->setIntList(Key::ch, {b->id});
    Node* c = doc.newNode(root->id);
    c->setAttr(Key::cap, "Apple cider");
    c->setBodyText("<p>hot cider</p>");
    root->setIntList(Key::ch, {a->id, c->id});
    idA = a->id, idB = b->id, idC = c->id;
    EXPECT_TRUE(doc.saveAll());
    return path;
  }
  Node* nodeOf(int32_t id) {
    DocumentStoreGuard lock;
    return frame->document()->getNode(id);
  }
  // The hits of "apple" from the node, handed to the window.
  std::vector<SearchHit> searchFrom(int32_t start) {
    std::vector<SearchHit> hits;
    {
      DocumentStoreGuard lock;
      hits = frame->document()->search(frame->document()->getNode(start), "apple", false);
    }
    results->setResults(hits, "apple", 0);
    results->Show();
    return hits;
  }
  // What grep finds for "apple" (any case) in the captions and plain texts
  // of the subtree, each written to a file of its own.
  size_t grepCount(int32_t start) {
    std::vector<int32_t> ids;
    std::string captions, texts;
    {
      DocumentStoreGuard lock;
      frame->document()->collectSubtree(start, ids);
      for (int32_t id : ids) {
        Node* node = frame->document()->getNode(id);
        captions += node->getAttr(Key::cap).utf8_string() + "\n";
        texts += node->plainText().utf8_string() + "\n";
      }
    }
    scratch->write("captions.txt", captions);
    scratch->write("texts.txt", texts);
    // A caption holds one hit at most: grep -c counts the captions that hold it.
    CommandResult inCaptions = runCommand({"grep", "-c", "-i", "-F", "apple", scratch->file("captions.txt")});
    CommandResult inTexts = runCommand({"grep", "-o", "-i", "-F", "apple", scratch->file("texts.txt")});
    size_t occurrences = 0;
    for (char ch : inTexts.out) occurrences += ch == '\n';
    return size_t(std::stoul(inCaptions.out)) + occurrences;
  }
  // The row of the node's hit with that number; -1 when there is none.
  long rowOf(int32_t nodeId, int32_t number) {
    for (long row = 0; row < results->list()->count(); ++row) {
      const ListedHit* hit = results->list()->hit(row);
      if (hit->nodeId == nodeId && hit->hitNumber == number) return row;
    }
    return -1;
  }
  void selectRow(long row) {
    VirtualList* list = results->list();
    for (long r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    if (row >= 0)
      list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  }
  void clickButton(int id) {
    wxWindow* button = results->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // The current page shows the node's own page with its script running.
  bool pageShows(int32_t id) {
    TabPage* page = frame->currentPage();
    if (!page || !page->node() || page->node()->id != id || !page->browser()->IsContentLoaded()) return false;
    ScriptResult shown = page->browser()->RunScript(
        "location.pathname + (document.readyState !== 'loading' && "
        "!!document.getElementById('textmodified'))");
    return shown.ok && shown.value.EndsWith(wxString::Format("/%dtrue", id));
  }
  // Where the page's selection is in the article: "<characters before it>:<text>".
  wxString pageSelection() {
    ScriptResult r = frame->currentPage()->browser()->RunScript(
        "(() => { const s = getSelection(); if (!s.rangeCount || s.isCollapsed) return 'none';"
        " const r = document.createRange(); r.setStart(document.getElementById('text'), 0);"
        " r.setEnd(s.getRangeAt(0).startContainer, s.getRangeAt(0).startOffset);"
        " return r.toString().length + ':' + s; })()");
    return r.ok ? r.value : "error: " + r.error;
  }
  int32_t treeSelection() {
    Node* node = frame->treePanel()->getSelectedNode();
    return node ? node->id : 0;
  }

  struct Stores : ProgramStores {
    IniPropSimple defaults{wxString()};
    TreeIconList icons{dataFolder, "treeicons.txt"};
    ScopedGlobal<IniPropSimple*> defaultsSwap{projectIni, &defaults};
    ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  };
  static ScopedGlobal<bool>* interaction;
  static ScratchFolder* scratch;
  static Stores* stores;
  static inline std::unique_ptr<ScopedPageServer> server;
  MainFrame* frame = nullptr;
  SearchList* results = nullptr;
  int32_t idA = 0, idB = 0, idC = 0;
};

ScopedGlobal<bool>* SearchListTest::interaction = nullptr;
ScratchFolder* SearchListTest::scratch = nullptr;
SearchListTest::Stores* SearchListTest::stores = nullptr;

TEST_F(SearchListTest, EachRangeFillsTheListWithItsHits) {
  EXPECT_EQ(results->GetTitle(), constantText("sch.Title"));
  EXPECT_EQ(results->list()->GetName(), "listCtrl");
  EXPECT_EQ(results->list()->GetId(), 300);
  const char* headings[] = {"sch.No", "sch.node", "sch.string"};
  ASSERT_EQ(results->list()->GetColumnCount(), 3);
  for (int i = 0; i < 3; ++i) {
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    results->list()->GetColumn(i, column);
    EXPECT_EQ(column.GetText(), constantText(headings[i]));
  }
  // The group range searches the groups bar's group, the family range the tree's selection.
  ASSERT_TRUE(frame->groupContainer()->addGroupAtEnd(idA));
  ASSERT_TRUE(frame->groupContainer()->showNodeInGroup(idA, nullptr));
  frame->treePanel()->selectNode(nodeOf(idB), false);
  ASSERT_TRUE(pumpUntil([&] { return treeSelection() == idB; }));
  Node* group = frame->groupContainer()->currentGroupNode();
  ASSERT_NE(group, nullptr);
  struct Case {
    int32_t range;
    int32_t start;
    size_t hits;
  } cases[] = {{kRangeDocument, 1, 6}, {kRangeGroup, idA, 5}, {kRangeFamily, idB, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const int32_t start = searchStartNode(c.range, group->id, treeSelection());
    ASSERT_EQ(start, c.start);
    std::vector<SearchHit> hits = searchFrom(start);
    EXPECT_EQ(hits.size(), c.hits);
    EXPECT_EQ(hits.size(), grepCount(start)) << "what grep finds in the same texts";
    VirtualList* list = results->list();
    ASSERT_EQ(list->GetItemCount(), long(hits.size()));
    EXPECT_EQ(list->firstSelected(), 0) << "the first row is selected";
    for (long row = 0; row < list->GetItemCount(); ++row) {
      EXPECT_EQ(list->GetItemText(row, 0), wxString::Format("%ld", row + 1));
      EXPECT_EQ(list->GetItemText(row, 1), hits[size_t(row)].node->getAttr(Key::cap));
      EXPECT_EQ(list->GetItemText(row, 2), hits[size_t(row)].snippet);
    }
  }
  EXPECT_EQ(searchStartNode(kRangePage, group->id, idB), 0);
  EXPECT_EQ(searchStartNode(kRangeGroup, 0, idB), 0) << "no group: the page itself";
  EXPECT_EQ(searchStartNode(kRangeFamily, idA, 0), 0) << "no selection: the page itself";
}

TEST_F(SearchListTest, JumpSelectsTheNodeAndFindsTheHit) {
  searchFrom(1);
  // The Jump button on B's hit: the tree selects B and the page selects the hit.
  selectRow(rowOf(idB, 1));
  clickButton(SearchList::jumpId);
  ASSERT_TRUE(pumpUntil([&] {
    return treeSelection() == idB && pageShows(idB) && pageSelection() == "3:APPLE";
  })) << treeSelection()
      << " " << pageSelection();

  // Enter on A's third hit, as the keyboard gives it.
  selectRow(rowOf(idA, 3));
  results->Raise();
  results->list()->SetFocus();
  wxUIActionSimulator().MouseMove(results->list()->GetScreenRect().GetLeftTop() + wxPoint(30, 40));
  KeyArrivals keys;
  ASSERT_TRUE(keys.press(WXK_RETURN));
  ASSERT_TRUE(pumpUntil([&] {
    return treeSelection() == idA && pageShows(idA) && pageSelection() == "24:apple";
  })) << treeSelection()
      << " " << pageSelection();
  // Another hit of the node shown: found at once.
  results->jumpTo(rowOf(idA, 1));
  EXPECT_EQ(pageSelection(), "0:apple");

  // A caption hit selects the node and finds nothing in the page.
  results->jumpTo(rowOf(idC, -1));
  ASSERT_TRUE(pumpUntil([&] { return treeSelection() == idC && pageShows(idC); }));
  settle();
  EXPECT_EQ(pageSelection(), "none");

  // Jump without a selected row does nothing.
  selectRow(-1);
  clickButton(SearchList::jumpId);
  settle();
  EXPECT_EQ(treeSelection(), idC);
}

TEST_F(SearchListTest, ClosingHidesWhileItHoldsHitsAndStoresThePlace) {
  searchFrom(1);
  ASSERT_TRUE(results->IsShown());
  const long rows = results->list()->GetItemCount();
  clickButton(SearchList::closeId);
  EXPECT_FALSE(results->IsShown());
  ASSERT_NE(results, nullptr) << "kept while it holds hits";
  const wxRect place = results->GetRect();
  std::vector<int> stored = stores->settings.getIntVector("schframe");
  EXPECT_EQ(stored, (std::vector<int>{place.x, place.y, place.width, place.height}));
  results->Show();
  EXPECT_EQ(results->list()->GetItemCount(), rows) << "shown again with the same rows";
  EXPECT_EQ(results->list()->GetItemText(0, 0), "1");

  clickButton(SearchList::clearId);
  EXPECT_EQ(results->list()->GetItemCount(), 0);
  EXPECT_TRUE(results->IsShown()) << "Clear keeps the window open";
  wxWeakRef<SearchList> window(results);
  clickButton(SearchList::closeId);
  EXPECT_EQ(results, nullptr) << "the owner's field is cleared";
  EXPECT_TRUE(pumpUntil([&] { return !window; })) << "an empty window is destroyed";
}

// Found by the rows keeping node pointers: a node deleted after the search
// was read through its freed record when its row was drawn or jumped to.
TEST_F(SearchListTest, ARowWhoseNodeWasDeletedIsPassedOver) {
  frame->treePanel()->message = [](const wxString&, long) { return int(wxYES); };
  auto deleteNode = [&](int32_t id) {
    frame->treePanel()->selectNode(nodeOf(id), false);
    ASSERT_TRUE(pumpUntil([&] { return treeSelection() == id; }));
    wxCommandEvent remove(wxEVT_MENU, treecmd::deleteNode);
    frame->treePanel()->GetEventHandler()->ProcessEvent(remove);
    ASSERT_EQ(nodeOf(id), nullptr);
    ASSERT_TRUE(frame->save()) << "the save frees the deleted record";
  };

  // Jumped to while the window is hidden (its rows not drawn): nothing
  // happens, and the row goes.
  searchFrom(1);
  results->Hide();
  const long rows = results->list()->GetItemCount();
  const long bRow = rowOf(idB, 1);
  ASSERT_GE(bRow, 0);
  deleteNode(idB);
  const int32_t selected = treeSelection();
  results->jumpTo(bRow);
  settle();
  EXPECT_EQ(treeSelection(), selected);
  EXPECT_EQ(results->list()->GetItemCount(), rows - 1);
  EXPECT_EQ(rowOf(idB, 1), -1);

  // Drawn while shown: the row shows nothing and goes.
  searchFrom(1);
  const long shownRows = results->list()->GetItemCount();
  const long cRow = rowOf(idC, -1);
  ASSERT_GE(cRow, 0);
  deleteNode(idC);
  EXPECT_EQ(results->list()->OnGetItemText(cRow, 1), "");
  results->list()->Refresh();
  EXPECT_TRUE(pumpUntil([&] { return results->list()->GetItemCount() == shownRows - 1; }));
  EXPECT_EQ(rowOf(idC, -1), -1);
  results->jumpTo(0);
  EXPECT_TRUE(pumpUntil([&] { return treeSelection() == idA; })) << "the rows left still jump";
}

}  // namespace
