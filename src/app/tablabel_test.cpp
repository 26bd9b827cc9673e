// The tab of a page shows its node's icon and caption: set only when they
// differ from what the tab shows, and never painted inside the call: the tab
// row, and whatever else of the window waits for its paint, is painted with
// the window's next paint, once.
#include <wx/aui/auibook.h>

#include "app/mainwindow_test.h"

namespace {

// Paints of the main window and everything in it, and its notebook's tab rows.
struct WindowPaints : wxEventFilter {
  WindowPaints(wxWindow* frame, wxAuiNotebook* book) : frame(frame) {
    for (wxWindow* child : book->GetChildren())
      if (dynamic_cast<wxAuiTabCtrl*>(child)) rows.push_back(child);
    wxEvtHandler::AddFilter(this);
  }
  ~WindowPaints() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window && wxGetTopLevelParent(window) == frame) {
      ++count;
      if (std::find(rows.begin(), rows.end(), window) != rows.end()) ++rowCount;
    }
    return Event_Skip;
  }
  // Paints what is due, then makes the whole window due again: a paint made
  // inside a call would show in `count`.
  void settle() {
    frame->Update();
    frame->Refresh();
    count = rowCount = 0;
  }
  wxWindow* frame;
  std::vector<wxWindow*> rows;
  int count = 0, rowCount = 0;
};

bool sameImage(const wxBitmap& a, const wxBitmap& b) {
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  return x.GetSize() == y.GetSize() &&
         std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
}

}  // namespace

TEST_F(MainWindowTest, TabsAreRelabelledOnlyWhenTheirNodeLooksDifferent) {
  ASSERT_TRUE(treeIcons);
  ASSERT_TRUE(frame->openFile(makeDocument()));
  wxAuiNotebook* book = frame->notebook();
  Node* a = nodeOf(idA);
  auto* page = dynamic_cast<TabPage*>(book->GetPage(0));
  ASSERT_TRUE(page);
  page->showNode(a, 1);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  frame->refreshTabsOfNode(a);
  ASSERT_TRUE(pumpUntil([&] { return book->GetPageText(0) == "A"; }));
  WindowPaints paints(frame, book);
  ASSERT_FALSE(paints.rows.empty());

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* caption;
  } steps[] = {
      {"nothing changed", [] {}, "A"},
      {"the caption", [&] { a->setAttr(Key::cap, "A renamed"); }, "A renamed"},
      {"the icon", [&] { a->setAttr(Key::i, treeIcons->nameOf(3)); }, "A renamed"},
      {"both",
       [&] {
         a->setAttr(Key::cap, "A again");
         a->setAttr(Key::i, treeIcons->nameOf(4));
       },
       "A again"},
  };
  for (const Step& step : steps) {
    step.change();
    paints.settle();
    frame->refreshTabsOfNode(a);
    EXPECT_EQ(paints.count, 0) << step.what << ": the window was painted inside the call";
    EXPECT_EQ(book->GetPageText(0), step.caption) << step.what;
    EXPECT_TRUE(sameImage(book->GetPageBitmap(0), treeIcons->bitmap(a->getAttr(Key::i)))) << step.what;
  }
  // The change is painted afterwards, by the window's own paint.
  a->setAttr(Key::cap, "A at last");
  paints.settle();
  frame->refreshTabsOfNode(a);
  EXPECT_TRUE(pumpUntil([&] { return paints.rowCount > 0; })) << "the tab row is never painted";
}

// A page's own title and icon, as its loads report them (posted to the
// window twice a load), relabel its tab the same way: only where they differ
// from what the tab shows, never painted inside the command.
TEST_F(MainWindowTest, APagesTitleReportRelabelsItsTabOnlyWhereItDiffers) {
  ASSERT_TRUE(treeIcons);
  ASSERT_TRUE(frame->openFile(makeDocument()));
  wxAuiNotebook* book = frame->notebook();
  auto report = [&](const wxString& title, const wxBitmap& icon) {
    auto* event = new wxCommandEvent(wxEVT_MENU, cmd::setTabInfo);
    event->SetClientData(new TabTitleUpdate{book->GetPage(0), title, icon});
    frame->GetEventHandler()->QueueEvent(event);
    wxTheApp->ProcessPendingEvents();
  };
  const wxBitmap icon = treeIcons->bitmap(treeIcons->nameOf(3));
  report("First", icon);
  ASSERT_EQ(book->GetPageText(0), "First");
  WindowPaints paints(frame, book);
  ASSERT_FALSE(paints.rows.empty());

  struct Step {
    const char* what;
    wxString title;
    wxBitmap icon;
    const char* caption;
  } const steps[] = {
      {"the same title and icon", "First", icon, "First"},
      {"no title: the tab keeps its own", "", icon, "First"},
      {"a new title", "Second", icon, "Second"},
      {"no icon", "Second", wxNullBitmap, "Second"},
  };
  for (const Step& step : steps) {
    paints.settle();
    report(step.title, step.icon);
    EXPECT_EQ(paints.count, 0) << step.what << ": the window was painted inside the command";
    EXPECT_EQ(book->GetPageText(0), step.caption) << step.what;
    EXPECT_EQ(book->GetPageBitmap(0).IsOk(), step.icon.IsOk()) << step.what;
  }
}
