#include "ui/controls/imagebutton.h"

#include "ui/controls/clickablelabel.h"
#include "testsupport/window/guitest.h"

namespace {

using guitest::realClick;

wxBitmap solid(const wxColour& colour, int size = 12) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}

// A frame on screen with a panel that records the button events it receives.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(40, 40), wxSize(320, 200));
    panel = new wxPanel(frame);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      events.push_back({e.GetId(), e.GetInt(), e.GetExtraLong()});
    });
  }
  void show() {
    frame->Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return frame->IsShownOnScreen(); }));
    guitest::pump(200);
  }
  void TearDown() override {
    frame->Destroy();
    guitest::pump();
  }
  void mouse(wxWindow* window, wxEventType type, int x = 3) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_x = x, event.m_y = 3;
    window->GetEventHandler()->ProcessEvent(event);
  }
  struct Click {
    int id, value;
    long extra;
  };
  wxFrame* frame;
  wxPanel* panel;
  std::vector<Click> events;
};

TEST_F(ControlTest, ImageButtonSizeAndTip) {
  ImageButton button(panel, 7, solid(*wxRED), "tip", nullptr);
  EXPECT_EQ(button.GetSize(), wxSize(14, 14));
  EXPECT_EQ(button.GetMinSize(), wxSize(14, 14));
  EXPECT_EQ(button.GetToolTipText(), "tip");
  ImageButton empty(panel, 8, wxBitmap(), "", nullptr);
  EXPECT_EQ(empty.GetSize(), wxSize(2, 2));
  EXPECT_EQ(empty.GetToolTip(), nullptr);
}

TEST_F(ControlTest, ImageButtonReportsOnlyWhileActiveOnReleaseAndQueued) {
  auto* button = new ImageButton(panel, 7, solid(*wxRED), "", nullptr);
  mouse(button, wxEVT_LEFT_UP);
  guitest::pump();
  EXPECT_TRUE(events.empty()) << "a button never activated reports nothing";
  button->setActive(true);
  mouse(button, wxEVT_LEFT_DOWN);
  guitest::pump();
  EXPECT_TRUE(events.empty()) << "the press alone reports nothing";
  mouse(button, wxEVT_LEFT_UP, 9);
  EXPECT_TRUE(events.empty()) << "the event is queued, not sent at once";
  guitest::pump();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 7);
  EXPECT_EQ(events[0].value, 1);
  EXPECT_EQ(events[0].extra, 9);
}

TEST_F(ControlTest, DisablingStopsClicksDropsTheHandAndShowsTheDisabledBitmap) {
  wxBitmap disabled = solid(*wxBLUE);
  auto* button = new ImageButton(panel, 7, solid(*wxRED), "", &disabled);
  button->SetPosition(wxPoint(20, 20));
  show();
  button->setActive(true);
  EXPECT_TRUE(button->GetCursor().IsOk());
  button->Enable(false);
  EXPECT_FALSE(button->GetCursor().IsOk());
  EXPECT_FALSE(button->isActive());
  button->setActive(true);  // stays inactive while disabled; the cursor follows the argument
  EXPECT_FALSE(button->isActive());
  EXPECT_TRUE(button->GetCursor().IsOk());
  guitest::pump(100);
  realClick(button, wxPoint(6, 6));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(guitest::waitForPixel(button, 6, 6, *wxBLUE), *wxBLUE);

  button->Enable(true);
  EXPECT_EQ(guitest::waitForPixel(button, 6, 6, *wxRED), *wxRED);
  EXPECT_NE(guitest::screenPixel(button, 0, 0), *wxRED);  // the bitmap sits 1 pixel in
  realClick(button, wxPoint(6, 6));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].extra, 6);
}

TEST_F(ControlTest, ClickableLabelLooksLikeALinkAndReportsOnPress) {
  auto* label = new ClickableLabel(panel, 12, "a link");
  label->SetPosition(wxPoint(10, 60));
  EXPECT_EQ(label->GetForegroundColour(), wxColour(0, 0, 255));
  EXPECT_TRUE(label->GetFont().GetUnderlined());
  EXPECT_EQ(label->GetName(), "staticText");
  show();
  mouse(label, wxEVT_ENTER_WINDOW);
  EXPECT_TRUE(label->GetCursor().IsOk());
  mouse(label, wxEVT_LEFT_DOWN);
  EXPECT_TRUE(events.empty()) << "queued";
  guitest::pump();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 12);
  mouse(label, wxEVT_LEFT_UP);
  guitest::pump();
  EXPECT_EQ(events.size(), 1u) << "the release reports nothing";
  realClick(label, wxPoint(3, 3));
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlTest, OnEnterServesOtherWindows) {
  auto* other = new wxPanel(panel, 30, wxPoint(0, 0), wxSize(20, 20));
  other->Bind(wxEVT_ENTER_WINDOW, &ClickableLabel::onEnter);
  mouse(other, wxEVT_ENTER_WINDOW);
  EXPECT_TRUE(other->GetCursor().IsOk());
}

}  // namespace
