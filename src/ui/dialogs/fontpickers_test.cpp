// The font pickers: what they start with, the unit switch as the radio box
// sends it, and what they answer.
#include "ui/dialogs/fontpickers.h"

#include "testsupport/window/guitest.h"
#include "ui/controls/fontchoice.h"

namespace {

// The unit box's choice as a click on it sends it.
void chooseUnit(FontSizeMenu& menu, int unit) {
  menu.unitBox->SetSelection(unit);
  wxCommandEvent event(wxEVT_RADIOBOX, FontSizeMenu::unitId);
  event.SetInt(unit);
  event.SetEventObject(menu.unitBox);
  menu.unitBox->GetEventHandler()->ProcessEvent(event);
}

TEST(FontSizeMenu, StartsWithTheSizeTextAndSwitchesUnits) {
  FontSizeMenu percent(nullptr, "150%", false);
  EXPECT_EQ(percent.unitBox->GetSelection(), 1);
  EXPECT_EQ(percent.sizeCombo->GetValue(), "150");
  EXPECT_EQ(percent.sizeCombo->GetCount(), 18u);
  EXPECT_EQ(percent.sizeCombo->GetString(0), "40");
  EXPECT_EQ(percent.value(), "150%");
  EXPECT_EQ(percent.number(), 150);
  chooseUnit(percent, 0);
  EXPECT_EQ(percent.sizeCombo->GetValue(), "10");
  EXPECT_EQ(percent.sizeCombo->GetString(17), "72");
  EXPECT_EQ(percent.value(), "10pt");
  chooseUnit(percent, 1);
  EXPECT_EQ(percent.value(), "100%");

  for (const char* points : {"12pt", "12"}) {
    FontSizeMenu menu(nullptr, points, false);
    EXPECT_EQ(menu.unitBox->GetSelection(), 0) << points;
    EXPECT_EQ(menu.sizeCombo->GetValue(), "12") << points;
    EXPECT_TRUE(menu.unitBox->IsItemEnabled(1));
  }

  // Letters typed into the box: no number, and the letters with the unit.
  FontSizeMenu typed(nullptr, "12", true);
  EXPECT_FALSE(typed.unitBox->IsItemEnabled(1)) << "points only";
  typed.sizeCombo->SetValue("big");
  EXPECT_EQ(typed.number(), 0);
  EXPECT_EQ(typed.value(), "bigpt");
}

TEST(FontPickers, OkAndCancelEndTheLoop) {
  FontMenu faces(nullptr, wxString());
  ASSERT_FALSE(fontFaceList.empty());
  const wxString face = fontFaceList.front();
  faces.choice->SetValue(face);
  EXPECT_EQ(guitest::runModal(faces, [&] { guitest::clickButton(&faces, 5100); }), 4);
  EXPECT_EQ(faces.face(), face);
  FontSizeMenu sizes(nullptr, "11pt", false);
  EXPECT_EQ(guitest::runModal(sizes, [&] { guitest::clickButton(&sizes, 5101); }), 16);
}

}  // namespace
