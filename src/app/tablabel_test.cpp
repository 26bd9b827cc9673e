// The tab of a page shows its node's icon and caption: set only when they
// differ from what the tab shows, and never painted inside the call (the tab
// row is painted with the window's next paint, once).
#include <wx/aui/auibook.h>

#include "app/mainwindow_test.h"

namespace {

// The notebook's tab rows, counting the paints they get.
struct TabRowPaints {
  explicit TabRowPaints(wxAuiNotebook* book) {
    for (wxWindow* child : book->GetChildren())
      if (dynamic_cast<wxAuiTabCtrl*>(child)) {
        rows.push_back(child);
        child->Bind(wxEVT_PAINT, &TabRowPaints::paint, this);
      }
  }
  ~TabRowPaints() {
    for (wxWindow* row : rows) row->Unbind(wxEVT_PAINT, &TabRowPaints::paint, this);
  }
  void paint(wxPaintEvent& event) {
    ++count;
    event.Skip();
  }
  std::vector<wxWindow*> rows;
  int count = 0;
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
  TabRowPaints paints(book);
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
    // A paint still due from before would come in any nested loop of the
    // call: it is made now.
    for (wxWindow* row : paints.rows) row->Update();
    paints.count = 0;
    frame->refreshTabsOfNode(a);
    EXPECT_EQ(paints.count, 0) << step.what << ": the tab row was painted inside the call";
    EXPECT_EQ(book->GetPageText(0), step.caption) << step.what;
    EXPECT_TRUE(sameImage(book->GetPageBitmap(0), treeIcons->bitmap(a->getAttr(Key::i)))) << step.what;
  }
  // The change is painted afterwards, by the window's own paint.
  a->setAttr(Key::cap, "A at last");
  for (wxWindow* row : paints.rows) row->Update();
  frame->refreshTabsOfNode(a);
  paints.count = 0;
  EXPECT_TRUE(pumpUntil([&] { return paints.count > 0; })) << "the tab row is never painted";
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
  TabRowPaints paints(book);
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
    for (wxWindow* row : paints.rows) row->Update();
    paints.count = 0;
    report(step.title, step.icon);
    EXPECT_EQ(paints.count, 0) << step.what << ": the tab row was painted inside the command";
    EXPECT_EQ(book->GetPageText(0), step.caption) << step.what;
    EXPECT_EQ(book->GetPageBitmap(0).IsOk(), step.icon.IsOk()) << step.what;
  }
}
