#include "ui/controls/layoutpaints.h"

#include <gtk/gtk.h>

#include <wx/artprov.h>
#include <wx/aui/aui.h>

#include "testsupport/window/guitest.h"

namespace {

// The window's draws, and how many of them came inside a layout pass of its
// frame clock.
struct Draws {
  bool inLayout = false;
  int total = 0;
  int duringLayout = 0;
};

gboolean onDraw(GtkWidget*, cairo_t*, gpointer data) {
  auto* draws = static_cast<Draws*>(data);
  ++draws->total;
  if (draws->inLayout) ++draws->duringLayout;
  return FALSE;
}
void onLayoutBegins(GdkFrameClock*, gpointer data) { static_cast<Draws*>(data)->inLayout = true; }
void onLayoutEnds(GdkFrameClock*, gpointer data) { static_cast<Draws*>(data)->inLayout = false; }

// A window built as the main one is: panes under wxAUI, the page pane with
// a toolbar of its own in a sizer, as a tab's page toolbar is. wxAUI's
// toolbars repaint at once in their size handlers, which the toolkit's
// layout runs when the pane they are in gets a new size.
class LayoutPaintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(20, 20), wxSize(500, 400));
    manager.SetManagedWindow(frame);
    manager.AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("tree").Left().BestSize(150, 100));
    auto* page = new wxPanel(frame);
    auto* bar = new wxAuiToolBar(page, wxID_ANY);
    bar->AddTool(1, "New", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR));
    bar->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND);
    sizer->Add(new wxPanel(page), 1, wxEXPAND);
    page->SetSizer(sizer);
    manager.AddPane(page, wxAuiPaneInfo().Name("page").CentrePane());
    manager.Update();
  }
  void TearDown() override {
    manager.UnInit();
    frame->Destroy();
    guitest::pump();
  }
  GtkWidget* widget() { return static_cast<GtkWidget*>(frame->GetHandle()); }

  // Shows the window, then resizes it and counts the draws until the new
  // size has been painted. The new size comes from the toolkit, as the
  // window manager's answer to a restored layout does, so the size events
  // come from its layout pass (wxWindow::SetSize would send them at once).
  Draws resizeAndCount() {
    frame->Show();
    Draws draws;
    g_signal_connect(widget(), "draw", G_CALLBACK(onDraw), &draws);
    EXPECT_TRUE(guitest::pumpUntil([&] { return draws.total > 0; }));
    // Connected while no resize is queued: before the toolkit's own layout
    // handler, which it connects when one is.
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget());
    g_signal_connect(clock, "layout", G_CALLBACK(onLayoutBegins), &draws);
    g_signal_connect_after(clock, "layout", G_CALLBACK(onLayoutEnds), &draws);
    draws.total = 0;
    gtk_window_resize(GTK_WINDOW(widget()), 640, 480);
    EXPECT_TRUE(guitest::pumpUntil([&] { return frame->GetSize() == wxSize(640, 480) && draws.total > 0; }));
    settle();
    g_signal_handlers_disconnect_by_data(clock, &draws);
    g_signal_handlers_disconnect_by_data(widget(), &draws);
    return draws;
  }

  wxFrame* frame = nullptr;
  wxAuiManager manager;
};

// What the hold is for: left to itself, the toolkit's layout of a resized
// window runs wxAUI's size handlers, and they draw the window inside it.
TEST_F(LayoutPaintsTest, WxAuiDrawsInsideTheLayoutPassOfItsOwn) {
  const Draws draws = resizeAndCount();
  EXPECT_GT(draws.duringLayout, 0) << draws.total << " draws";
}

// Held, the same resize draws nothing inside the pass, and is still painted.
TEST_F(LayoutPaintsTest, HeldTheLayoutPassDrawsNothingAndTheFramePaints) {
  paintOncePerLayout(widget());
  const Draws draws = resizeAndCount();
  EXPECT_EQ(draws.duringLayout, 0);
  EXPECT_GT(draws.total, 0);
  // Nothing stays frozen: a later change is painted as well.
  Draws later;
  const gulong id = g_signal_connect(widget(), "draw", G_CALLBACK(onDraw), &later);
  frame->Refresh();
  EXPECT_TRUE(guitest::pumpUntil([&] { return later.total > 0; }));
  g_signal_handler_disconnect(widget(), id);
}

}  // namespace
