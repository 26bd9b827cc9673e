/*
 * Opens real ColourPopupMenu windows over a shown frame, drives them with simulated mouse input,
 * and checks the delivered colours, the painted hover frame and the popup's position. The
 * fixture's frame is both parent and target, and its menu handler stores each colour in
 * `received`. Because a popup deletes itself from the event loop, the fixture keeps only a weak
 * reference and pumps events until that turns null.
 */
#include "ui/controls/colourpopup.h"

#include <optional>
#include <vector>

#include <gtk/gtk.h>
#include <wx/colordlg.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "testsupport/window/guitest.h"
#include "ui/model/colourgrid.h"

namespace {

// The frame's handler is bound to this id alone, so a popup that sent another id would leave
// `received` empty.
constexpr int kCommand = 77;

wxColour paletteColour(int index) {
  const RgbColour& c = colourPalette[index];
  return wxColour(c.red, c.green, c.blue);
}

// The centre of the palette swatch of grid column c and row r.
wxPoint swatchCentre(int column, int row) {
  // The palette runs down the columns, five swatches to each: column 3, row 2 is index 5 * 3 + 2 =
  // 17.
  GridRect r = colourSwatchRect(5 * column + row);
  return wxPoint(r.x + 6, r.y + 6);
}

// A frame on screen that records the colours its command delivers.
class ColourPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(40, 40), wxSize(420, 320));
    frame->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) {
          // The handler owns the payload. It must not skip the event: ProcessEvent would then
          // report it as unhandled, and sendColour would delete the same colour a second time.
          auto* colour = static_cast<wxColour*>(e.GetClientData());
          received.push_back(*colour);
          delete colour;
        },
        kCommand);
    frame->Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return frame->IsShownOnScreen(); }));
    guitest::pump(100);
  }
  void TearDown() override {
    // Tests such as the hover one end with their popup still open. Deletion is only scheduled by
    // dismiss, so events are pumped until the popup has gone, before its parent frame is
    // destroyed.
    if (popup) popup->dismiss();
    guitest::pumpUntil([&] { return !popup; });
    frame->Destroy();
    guitest::pump();
  }
  void open(const wxColour& colour, const wxPoint& at = wxPoint(140, 120)) {
    // The null target makes the popup fall back to its parent, the frame whose handler records the
    // colours.
    popup = new ColourPopupMenu(frame, kCommand, colour, nullptr, at);
    ASSERT_TRUE(guitest::pumpUntil([&] { return popup && popup->panel->IsShownOnScreen(); }));
    guitest::pump(100);
  }
  // A real click on the panel; true when the popup went away afterwards.
  bool clickAndWaitForClose(const wxPoint& at) {
    guitest::realClick(popup->panel, at);
    // The reference turns null on deletion, not on hiding, so true also shows that the scheduled
    // destruction was carried out.
    return guitest::pumpUntil([&] { return !popup; });
  }

  wxFrame* frame = nullptr;
  wxWeakRef<ColourPopupMenu> popup;
  std::vector<wxColour> received;
};

TEST_F(ColourPopupTest, ClicksChooseASwatchTheDefaultOrNothing) {
  // The point between two swatches is (8 + 95 + 15, 31 + 19 + 16) = (118, 66), which belongs to
  // column 5, row 1, and so to index 5 * 5 + 1 = 26. The last swatch is 5 * 7 + 4 = 39, the end of
  // the palette. Both margin points hit nothing, which closes the popup without a command.
  struct Case {
    const char* name;
    wxColour current;
    wxPoint at;
    // Empty when the click must close the popup without sending a command, as for a default row
    // whose colour is invalid: deliver dismisses first and then sends nothing.
    std::optional<wxColour> expected;
  } cases[] = {
      {"a swatch", *wxRED, swatchCentre(3, 2), paletteColour(17)},
      {"between two swatches: the cell's", *wxRED, wxPoint(8 + 19 * 5 + 15, 31 + 19 * 1 + 16),
       paletteColour(26)},
      {"the last swatch", *wxRED, swatchCentre(7, 4), wxColour(255, 255, 255)},
      {"the default row", wxColour(1, 2, 3), wxPoint(60, 15), wxColour(1, 2, 3)},
      {"the default row without a colour", wxColour(), wxPoint(60, 15), std::nullopt},
      {"the margin", *wxRED, wxPoint(3, 60), std::nullopt},
      {"the right margin", *wxRED, wxPoint(156, 60), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received.clear();
    open(c.current);
    ASSERT_TRUE(clickAndWaitForClose(c.at)) << "the popup stayed";
    if (c.expected) {
      // One click must send exactly one command.
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0], *c.expected);
    } else {
      EXPECT_TRUE(received.empty());
    }
  }
}

// Answers the colour chooser with `colour`; before it answers it lets the event loop run,
// as the chooser's own loop would, and notes whether the popup was gone by
// then (its deletion is due once the loop is idle).
class ChooseColour : public wxExpectModalBase<wxColourDialog> {
 public:
  ChooseColour(const wxColour& colour, int answer, wxWeakRef<ColourPopupMenu>* popup, bool* popupGone,
               wxColour* initial)
      : colour(colour), answer(answer), popup(popup), popupGone(popupGone), initial(initial) {}

 protected:
  // This override is const, so what it observes goes out through pointers to the test's own
  // variables, which must outlive the dialog call.
  int OnInvoked(wxColourDialog* dialog) const override {
    *initial = dialog->GetColourData().GetColour();
    guitest::pumpUntil([&] { return !*popup; }, 2000);
    *popupGone = !*popup;
    // The toolkit reads the chosen colour back from the GTK chooser itself.
    GdkRGBA rgba = {colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
    // GTK 3 marks the colour selection widgets as deprecated; the pair of macros silences the
    // warnings for these calls only.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* selection =
        gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle()));
    // GdkRGBA channels run from 0 to 1, hence the division by 255 above: a red of 200 becomes
    // about 0.784.
    gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &rgba);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return answer;
  }

 private:
  wxColour colour;
  int answer;
  wxWeakRef<ColourPopupMenu>* popup;
  bool* popupGone;
  wxColour* initial;
};

TEST_F(ColourPopupTest, MoreColoursAsksTheColourChooserWithThePopupAlreadyGone) {
  // Both answers set the same colour in the chooser, so the cancelled round shows that the answer,
  // and not the widget's state, decides whether a command is sent.
  for (int answer : {wxID_OK, wxID_CANCEL}) {
    SCOPED_TRACE(answer);
    received.clear();
    open(wxColour(10, 20, 30));
    bool gone = false;
    wxColour initial;
    // The click lands on the more-colours row. The macro answers the chooser through ChooseColour
    // and reports a failure if no such dialog appears.
    wxTEST_DIALOG(guitest::realClick(popup->panel, wxPoint(60, 134)),
                  ChooseColour(wxColour(200, 100, 50), answer, &popup, &gone, &initial));
    guitest::pumpUntil([&] { return !popup; });
    EXPECT_TRUE(gone) << "the popup was still there while the chooser was open";
    // The chooser must start from the caller's colour, which the panel copied before dismissing
    // the popup.
    EXPECT_EQ(initial, wxColour(10, 20, 30));
    if (answer == wxID_OK) {
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0], wxColour(200, 100, 50));
    } else {
      EXPECT_TRUE(received.empty());
    }
  }
}

TEST_F(ColourPopupTest, HoverFrameFollowsThePointer) {
  open(*wxRED);
  ColourPanel* panel = popup->panel;
  const wxColour back = panel->GetBackgroundColour();
  const wxColour inverse(255 - back.Red(), 255 - back.Green(), 255 - back.Blue());
  const GridRect frameOf7 = colourHoverFrame(7);
  // The pixel must lie on the frame line and off the swatch, so that it shows plain background
  // whenever the frame is absent.
  const wxPoint edge(frameOf7.x, frameOf7.y + 8);  // on the frame's left side, beside the swatch

  // Taken before the pointer moves, as the reference for the two changes that follow.
  EXPECT_EQ(guitest::screenPixel(panel, edge.x, edge.y), back);
  // Column 1, row 2 is index 5 * 1 + 2 = 7, the cell whose frame was computed above.
  guitest::realMove(panel, swatchCentre(1, 2));
  EXPECT_EQ(panel->hoverIndex, 7);
  EXPECT_EQ(guitest::waitForPixel(panel, edge.x, edge.y, inverse), inverse);
  // Onto the default row: the frame goes.
  guitest::realMove(panel, wxPoint(60, 15));
  // The hit test answers -2 for the default row, and setHover folds every negative index into -1.
  EXPECT_EQ(panel->hoverIndex, -1);
  EXPECT_EQ(guitest::waitForPixel(panel, edge.x, edge.y, back), back);
}

TEST_F(ColourPopupTest, DefaultPositionIsFivePixelsBelowThePointer) {
  wxUIActionSimulator sim;
  sim.MouseMove(300, 200);
  // The popup reads the pointer position once, in its constructor, so the simulated move must have
  // taken effect before it is opened.
  guitest::pumpUntil([] { return wxGetMousePosition() == wxPoint(300, 200); });
  open(*wxRED, wxDefaultPosition);
  // The offset is (0, 5), so a pointer at (300, 200) gives (300, 205).
  EXPECT_EQ(popup->GetScreenPosition(), wxPoint(300, 205));
  EXPECT_EQ(popup->GetSize(), wxSize(161, 150));
}

}  // namespace
