// The date picker as the user works it: real clicks on its arrows, a day
// cell and its buttons, the time box, Esc.
#include "ui/dialogs/calendardialog.h"

#include "core/dateutil.h"
#include "testsupport/window/guitest.h"
#include "ui/model/dialoglayout.h"

namespace {

using guitest::realClick;
using guitest::runModal;

wxPoint middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

// Gives the dialog a known text table and time box state. The dialog reads the first weekday and
// the initial time text in its constructor, so a test that changes those texts must do it before
// creating the dialog.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[][2] = {{"sun", "Sun"},    {"mon", "Mon"},      {"tue", "Tue"},
                              {"wed", "Wed"},    {"thu", "Thu"},      {"fri", "Fri"},
                              {"sat", "Sat"},    {"janF", "January"}, {"febF", "February"},
                              {"marF", "March"}, {"augF", "August"},  {"sepF", "September"}};
    for (auto& [key, text] : names) stores.texts.set(key, text);
    stores.texts.set("formatYM", "%B %Y");
    // Read by formatDate, where %M is the month number; "formatTime" goes to wxDateTime::Format,
    // where %M is the minutes.
    stores.texts.set("formatDate", "%Y-%M-%D");
    stores.texts.set("formatTime", "%H:%M");
    stores.texts.set("weekday1", "1");
    // The member is static, so a tick left by one test would otherwise reach the next.
    CalendarDialog::addTimeChecked = false;
  }
  // The label of the header's first weekday.
  static wxString firstHeader(CalendarDialog& dialog) {
    // Relies on the order in which the constructor adds its parts: the arrow row is item 0 of the
    // dialog's sizer, the grid item 1, and the grid's item 0 is the first weekday name.
    auto* grid = dialog.GetSizer()->GetItem(size_t(1))->GetSizer();
    return static_cast<wxStaticText*>(grid->GetItem(size_t(0))->GetWindow())->GetLabel();
  }
  // Sets a fixed date at 10:30. The cells hold copies, so updateMonth() has to follow the change
  // of `date`.
  static void showMonth(CalendarDialog& dialog, int day, wxDateTime::Month month, int year) {
    dialog.date = wxDateTime(wxDateTime::wxDateTime_t(day), month, year, 10, 30, 0);
    dialog.updateMonth();
  }

  guitest::ScopedStores stores;
};

TEST_F(CalendarTest, TheGridBeginsOnTheFirstWeekdayAndMarksToday) {
  CalendarDialog dialog(nullptr);
  EXPECT_EQ(firstHeader(dialog), "Mon");
  // Header and cells are filled by separate calls, so both are checked to begin on the same
  // weekday.
  EXPECT_EQ(dialog.dayPanels[0]->date.GetWeekDay(), wxDateTime::Mon);
  const wxDateTime today = wxDateTime::Today();
  // The dialog opens on the current month, so exactly one cell must be red.
  int red = 0;
  for (DayPanel* cell : dialog.dayPanels) {
    if (cell->GetForegroundColour() != wxColour(255, 0, 0)) continue;
    ++red;
    EXPECT_TRUE(cell->date.IsSameDate(today));
  }
  EXPECT_EQ(red, 1);
  // September 2024 begins on a Sunday: the Monday before it comes first, grey.
  showMonth(dialog, 15, wxDateTime::Sep, 2024);
  EXPECT_EQ(dialog.monthCaption->GetLabel(), "September 2024");
  EXPECT_TRUE(dialog.dayPanels[0]->date.IsSameDate(wxDateTime(26, wxDateTime::Aug, 2024)));
  EXPECT_EQ(dialog.dayPanels[0]->GetLabel(), "26");
  // Cells 0 to 5 hold 26 to 31 August, so the 1st falls in cell 6; "%2d" pads it with a blank.
  EXPECT_EQ(dialog.dayPanels[6]->GetLabel(), " 1");
  EXPECT_EQ(dialog.dayPanels[0]->GetForegroundColour(), wxColour(192, 192, 192));
  EXPECT_EQ(dialog.dayPanels[6]->GetForegroundColour(), wxColour(0, 0, 0));
}

TEST_F(CalendarTest, AWeekStartOutsideTheWeekIsReducedForHeaderAndGrid) {
  // 9 is 7 + 2, -1 is one day before Sunday, and "x" is no number and counts as 0.
  for (const auto& [text, weekday] : {std::pair<const char*, int>{"9", 2}, {"-1", 6}, {"x", 0}}) {
    stores.texts.set("weekday1", text);
    CalendarDialog dialog(nullptr);
    EXPECT_EQ(firstHeader(dialog), weekdayName(weekday)) << text;
    EXPECT_EQ(int(dialog.dayPanels[0]->date.GetWeekDay()), weekday) << text;
  }
}

TEST_F(CalendarTest, ClickingAGreyDayGivesThatDayOfTheNeighbouringMonthWithTheTime) {
  CalendarDialog dialog(nullptr);
  showMonth(dialog, 15, wxDateTime::Sep, 2024);
  // Differs from the 10:30 of the date, so the result shows which of the two the text uses.
  dialog.timeText->SetValue("12:34");
  const int code = runModal(dialog, [&] {
    // Aims at the box itself, at the left edge of the control. The wait after it lets the tick
    // arrive before the day click ends the dialog.
    realClick(dialog.addTimeBox, wxPoint(8, dialog.addTimeBox->GetSize().y / 2));
    pumpUntil([&] { return dialog.addTimeBox->GetValue(); });
    realClick(dialog.dayPanels[0], wxPoint(3, 3));
  });
  EXPECT_EQ(code, kResultOk);
  EXPECT_TRUE(dialog.date.IsSameDate(wxDateTime(26, wxDateTime::Aug, 2024)));
  // The hour set by showMonth came through the cell; 12:34 stays in the text box only.
  EXPECT_EQ(dialog.date.GetHour(), 10);
  EXPECT_EQ(dialog.getDateText(), "2024-08-26 12:34");
  EXPECT_TRUE(CalendarDialog::addTimeChecked);
  CalendarDialog next(nullptr);
  EXPECT_TRUE(next.addTimeBox->GetValue()) << "the box opens as it was last left";
}

// Stepping from 31 January 2023 gives 28 February, and the next step starts from that 28th, so
// March shows the 28th and not the 31st.
TEST_F(CalendarTest, ArrowsStepMonthsFromTheThirtyFirst) {
  CalendarDialog dialog(nullptr);
  showMonth(dialog, 31, wxDateTime::Jan, 2023);
  std::vector<wxString> captions;
  const int code = runModal(dialog, [&] {
    wxWindow* next = dialog.FindWindow(CalendarDialog::kIdNextMonth);
    for (const char* caption : {"February 2023", "March 2023"}) {
      realClick(next, middle(next));
      pumpUntil([&] { return dialog.monthCaption->GetLabel() == caption; });
      // The day is recorded with the caption, since the caption alone would not show the
      // shortening.
      captions.push_back(dialog.monthCaption->GetLabel() + wxString::Format(" %d", dialog.date.GetDay()));
    }
    wxWindow* prev = dialog.FindWindow(CalendarDialog::kIdPrevMonth);
    realClick(prev, middle(prev));
    pumpUntil([&] { return dialog.monthCaption->GetLabel() == "February 2023"; });
    captions.push_back(dialog.monthCaption->GetLabel());
    // kIdOk is the Today button here; it drops the month reached by the arrows.
    wxWindow* today = dialog.FindWindow(kIdOk);
    realClick(today, middle(today));
  });
  EXPECT_EQ(captions, (std::vector<wxString>{"February 2023 28", "March 2023 28", "February 2023"}));
  EXPECT_EQ(code, kResultOk);
  EXPECT_EQ(dialog.date, wxDateTime::Today()) << "Today is midnight of today";
  EXPECT_EQ(dialog.getDateText(), wxDateTime::Today().Format("%Y-%m-%d"));
}

TEST_F(CalendarTest, EscCancelsAndTheBoxStateStays) {
  CalendarDialog dialog(nullptr);
  const int code = runModal(dialog, [&] {
    realClick(dialog.addTimeBox, wxPoint(8, dialog.addTimeBox->GetSize().y / 2));
    pumpUntil([&] { return dialog.addTimeBox->GetValue(); });
    // The key goes to the time text, so Esc is tried with the focus in an edit field.
    guitest::typeKey(dialog.timeText, WXK_ESCAPE);
  });
  EXPECT_EQ(code, kResultCancel);
  EXPECT_TRUE(CalendarDialog::addTimeChecked) << "the tick takes effect even when cancelled";
}

}  // namespace
