/*
 * Shows one month as clickable day cells and keeps the result in `date`. updateMonth() derives the
 * caption and the cells from `date`, so whatever changes the month sets `date` first and then
 * calls it. Each cell holds its own full date; a press queues a button event to the dialog, which
 * copies that cell's date back and ends. The tick of the time box is kept in a static member and
 * so outlives the dialog, while the time text belongs to the one dialog.
 */
#include "ui/dialogs/calendardialog.h"

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "ui/controls/clickablelabel.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"

bool CalendarDialog::addTimeChecked = false;

// ---------------------------------------------------------------- DayPanel

DayPanel::DayPanel(wxWindow* parent, wxWindowID id)
    : wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText") {
  Bind(wxEVT_ENTER_WINDOW, &ClickableLabel::onEnter, GetId());
  Bind(wxEVT_LEFT_DOWN, &DayPanel::onClick, this, GetId());
}

void DayPanel::setDate(const wxDateTime& day, const wxColour& colour) {
  date = day;
  SetForegroundColour(colour);
  SetLabel(wxString::Format("%2d", day.GetDay(wxDateTime::Local)));
}

void DayPanel::onClick(wxMouseEvent&) {
  // The cell's id travels with the event, and onDayClicked works out the cell from it. The event
  // is queued, so the dialog handles it after this mouse handler has returned; the queue owns the
  // clone.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  wxQueueEvent(GetParent()->GetEventHandler(), click.Clone());
}

// ---------------------------------------------------------------- CalendarDialog

// clang-format off
wxBEGIN_EVENT_TABLE(CalendarDialog, wxDialog)
  EVT_BUTTON(CalendarDialog::kIdPrevMonth, CalendarDialog::onPrevMonth)
  EVT_BUTTON(CalendarDialog::kIdNextMonth, CalendarDialog::onNextMonth)
  EVT_COMMAND_RANGE(CalendarDialog::kIdFirstDay, CalendarDialog::kIdLastDay, wxEVT_BUTTON,
                    CalendarDialog::onDayClicked)
  EVT_CHECKBOX(CalendarDialog::kIdAddTime, CalendarDialog::onAddTime)
  EVT_BUTTON(kIdOk, CalendarDialog::onToday)
  EVT_BUTTON(kIdCancel, CalendarDialog::onCancel)
wxEND_EVENT_TABLE()
// clang-format on

CalendarDialog::CalendarDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog") {
  // A number outside 0-6 wraps round: "9" gives 2 and "-1" gives 6. Text that is no number gives
  // 0.
  firstWeekday = firstWeekdayFromText(constantText("weekday1"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  {
    ImageArchive archive(toolbarArchivePath());
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* prev = new ImageButton(this, kIdPrevMonth, archive.getBitmap("toolbar/GrpLeft.png"),
                                 constantText("cal.PrevMonth"), nullptr);
    prev->setActive(true);
    auto* next = new ImageButton(this, kIdNextMonth, archive.getBitmap("toolbar/GrpRight.png"),
                                 constantText("cal.NextMonth"), nullptr);
    next->setActive(true);
    monthCaption = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0);
    header->Add(prev);
    header->AddStretchSpacer(1);
    header->Add(monthCaption, 0, wxALIGN_CENTER_VERTICAL);
    header->AddStretchSpacer(1);
    header->Add(next);
    sizer->Add(header, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  }
  // One row of weekday names and six weeks of days. Six are needed because up to 6 days of the
  // month before can precede 31 of its own, 37 in all, more than five rows hold.
  auto* grid = new wxGridSizer(7, 7, 5, 5);
  for (int weekday : weekdayHeader(firstWeekday))
    grid->Add(new wxStaticText(this, wxID_ANY, weekdayName(weekday)));
  for (int k = 0; k < 42; ++k) {
    // The ids run from 4 to 45 in cell order, the range the event table catches.
    dayPanels[size_t(k)] = new DayPanel(this, kIdFirstDay + k);
    grid->Add(dayPanels[size_t(k)]);
  }
  sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
  date = wxDateTime::Now();
  // Needs `date`, the caption and all 42 cells in place, and comes before SetSizeHints so that the
  // dialog is measured with its real labels.
  updateMonth();

  auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
  addTimeBox = new wxCheckBox(this, kIdAddTime, constantText("cal.AddTime"), wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, "check");
  // SetValue sends no check box event, so onAddTime does not run here.
  addTimeBox->SetValue(addTimeChecked);
  timeText = new wxTextCtrl(this, wxID_ANY, date.Format(constantText("formatTime"), wxDateTime::Local),
                            wxDefaultPosition, wxSize(50, -1), 0, wxDefaultValidator, "text");
  timeRow->Add(addTimeBox, 0, wxALIGN_CENTER_VERTICAL);
  timeRow->Add(timeText, 0, wxLEFT, 5);
  sizer->Add(timeRow, 0, wxLEFT | wxRIGHT, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* today = new wxButton(this, kIdOk, constantText("cal.Today"));
  today->SetDefault();
  buttons->Add(today);
  // The spacer stretches and keeps the two buttons at opposite edges.
  buttons->Add(10, 0, 1);
  buttons->Add(new wxButton(this, kIdCancel, constantText("b.Cancel")));
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);

  SetSizer(sizer);
  sizer->SetSizeHints(this);
  if (parent) placeDialog(parent, this);
}

wxString CalendarDialog::getDateText() const {
  wxString text = formatDate(date, constantText("formatDate"));
  // The time comes from the text box, not from `date`, so it is also added after Today, whose date
  // is midnight.
  if (addTimeBox->GetValue()) text << ' ' << timeText->GetValue();
  return text;
}

void CalendarDialog::updateMonth() {
  monthCaption->SetLabel(formatDate(date, constantText("formatYM")));
  const wxDateTime now = wxDateTime::Now();
  // CivilDate counts months from 1, wxDateTime::Month from 0; hence the + 1 here and the - 1
  // below.
  const CivilDate today{now.GetYear(), int(now.GetMonth()) + 1, now.GetDay()};
  const int month = int(date.GetMonth()) + 1;
  const std::array<CivilDate, 42> cells = monthGrid(date.GetYear(), month, firstWeekday);
  for (size_t k = 0; k < cells.size(); ++k) {
    const CivilDate& c = cells[k];
    // Each cell carries the time of day of `date`, so choosing a day changes the date but keeps
    // the hour.
    wxDateTime day(wxDateTime::wxDateTime_t(c.day), wxDateTime::Month(c.month - 1), c.year, date.GetHour(),
                   date.GetMinute(), date.GetSecond());
    wxColour colour(0, 0, 0);
    switch (dayLook(c, month, today)) {
      case DayLook::today: colour = wxColour(255, 0, 0); break;
      case DayLook::inMonth: break;
      case DayLook::otherMonth: colour = wxColour(192, 192, 192); break;
    }
    dayPanels[k]->setDate(day, colour);
  }
  // The caption's width changes with the month, and the layout centres it again.
  Layout();
}

void CalendarDialog::onPrevMonth(wxCommandEvent&) {
  // A day the target month lacks becomes its last day: 31 March goes to 28 February, or the 29th
  // in a leap year.
  date -= wxDateSpan::Month();
  updateMonth();
}

void CalendarDialog::onNextMonth(wxCommandEvent&) {
  date += wxDateSpan::Month();
  updateMonth();
}

void CalendarDialog::onDayClicked(wxCommandEvent& event) {
  const int k = event.GetId() - kIdFirstDay;
  if (k < 0 || k >= 42) return;
  // Taken from the cell, so a grey day gives its own month rather than the one shown.
  date = dayPanels[size_t(k)]->date;
  endDialogWith(this, kResultOk);
}

// Stored at the click, not on closing, so cancelling the dialog keeps the new state.
void CalendarDialog::onAddTime(wxCommandEvent& event) { addTimeChecked = event.IsChecked(); }

void CalendarDialog::onToday(wxCommandEvent&) {
  date = wxDateTime::Today();
  endDialogWith(this, kResultOk);
}

void CalendarDialog::onCancel(wxCommandEvent& event) { endModalCancel(event); }
