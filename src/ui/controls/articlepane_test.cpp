#include "ui/controls/articlepane.h"

#include <gtk/gtk.h>

#include "testsupport/window/guitest.h"

namespace {

class ArticlePaneTest : public ::testing::Test {
 protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(20, 20), wxSize(400, 300)); }
  void TearDown() override {
    frame->Destroy();
    guitest::pump();
  }
  ArticlePane* makePane() {
    notebook = new wxPanel(frame, wxID_ANY);  // stands in for the tab notebook
    auto* pane = new ArticlePane(frame, notebook);
    frame->Show();
    frame->Layout();
    pane->Layout();
    return pane;
  }
  guitest::ScopedStores stores;
  wxFrame* frame;
  wxWindow* notebook = nullptr;
};

TEST_F(ArticlePaneTest, StayOnTipShowsAnEmptyLineThatHidingKeeps) {
  stores.settings.set("stayonTip", "1");
  ArticlePane* pane = makePane();
  EXPECT_EQ(notebook->GetParent(), pane);
  ASSERT_NE(pane->tipLine(), nullptr);
  EXPECT_EQ(pane->tipLine()->GetLabel(), "");
  EXPECT_EQ(pane->tipLine()->GetForegroundColour(), wxColour(100, 100, 255));
  EXPECT_EQ(pane->tipLine()->GetName(), "staticText");
  pane->setTip("Saved");
  EXPECT_EQ(pane->tipLine()->GetLabel(), "Saved");
  pane->hideTip();
  ASSERT_NE(pane->tipLine(), nullptr);
  EXPECT_EQ(pane->tipLine()->GetLabel(), "");
}

// The notebook the pane takes over is on the screen with the window's first
// frame: a show the toolkit left for its next idle time would lay out and
// draw the whole main window a second time.
TEST_F(ArticlePaneTest, TheNotebookIsShownWithoutWaitingForIdleTime) {
  makePane();
  EXPECT_TRUE(gtk_widget_get_visible(static_cast<GtkWidget*>(notebook->GetHandle())));
}

TEST_F(ArticlePaneTest, WithoutStayOnTipTheLineComesAndGoes) {
  ArticlePane* pane = makePane();
  EXPECT_EQ(pane->tipLine(), nullptr);
  int fullHeight = notebook->GetSize().y;
  pane->hideTip();  // nothing to hide
  pane->setTip("First");
  wxStaticText* line = pane->tipLine();
  ASSERT_NE(line, nullptr);
  EXPECT_LT(notebook->GetSize().y, fullHeight);
  EXPECT_EQ(notebook->GetSize().y + line->GetSize().y, fullHeight);
  pane->setTip("Second");  // only the text changes
  EXPECT_EQ(pane->tipLine(), line);
  EXPECT_EQ(line->GetLabel(), "Second");
  pane->hideTip();
  EXPECT_EQ(pane->tipLine(), nullptr);
  EXPECT_EQ(notebook->GetSize().y, fullHeight);
  EXPECT_EQ(pane->GetSizer()->GetItemCount(), 1u);
}

}  // namespace
