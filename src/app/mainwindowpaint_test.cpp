// The window is painted under its panes whenever one of them is drawn again;
// the pane manager draws its captions, borders and sashes only for a paint
// that reaches beyond the panes.
#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>

#include "app/mainwindow_test.h"

namespace {

// The manager's own drawing, counted.
class CountingArt : public wxAuiDefaultDockArt {
 public:
  explicit CountingArt(int& drawn) : drawn(drawn) {}
  void DrawBackground(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override {
    ++drawn;
    wxAuiDefaultDockArt::DrawBackground(dc, window, orientation, rect);
  }
  void DrawSash(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override {
    ++drawn;
    wxAuiDefaultDockArt::DrawSash(dc, window, orientation, rect);
  }

 private:
  int& drawn;
};

}  // namespace

TEST_F(MainWindowTest, ThePaneManagerDrawsOnlyForPaintsThePanesLeaveUncovered) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  TreePanel* tree = frame->treePanel();
  ASSERT_TRUE(pumpUntil(
      [&] { return tree->GetRootItem().IsOk() && frame->currentPage()->browser()->IsContentLoaded(); }));
  pumpFor(200);
  int drawn = 0;
  frame->layout().SetArtProvider(new CountingArt(drawn));

  // The whole window exposed: the manager draws.
  frame->Refresh();
  frame->Update();
  EXPECT_GT(drawn, 0) << "the captions and sashes were not drawn";

  // A pane drawn again alone (as a page's frame or a tree row is): the
  // window is painted under it, the manager's parts are not drawn.
  for (wxWindow* pane : {static_cast<wxWindow*>(tree), static_cast<wxWindow*>(frame->notebook())}) {
    drawn = 0;
    pane->Refresh();
    pane->Update();
    EXPECT_EQ(drawn, 0) << "the manager drew for a paint inside the panes";
  }
}
