// The date picker of the page editor: one month as a grid of 42 days under
// the weekday names, arrows to the previous and next month, a box that adds
// the time of day. A click on a day or Today ends it with 4 (Cancel and Esc
// with 16); getDateText() then gives the text to insert. The week's first
// day and the formats come from the text table. GUI thread only.
#pragma once

#include <array>

#include <wx/datetime.h>
#include <wx/wx.h>

#include "ui/model/monthgrid.h"

// One day cell: a text that reports a press of the left button to the
// dialog as a button event with its id, with the hand cursor over it.
class DayPanel : public wxStaticText {
 public:
  DayPanel(wxWindow* parent, wxWindowID id);
  // The cell stands for `day` (its time of day that of the dialog's date):
  // the label is the day of the month ("%2d"), the text colour `colour`.
  void setDate(const wxDateTime& day, const wxColour& colour);
  wxDateTime date;

 private:
  void onClick(wxMouseEvent& event);
};

class CalendarDialog : public wxDialog {
 public:
  enum : int { kIdNextMonth = 1, kIdPrevMonth = 2, kIdAddTime = 3, kIdFirstDay = 4, kIdLastDay = 45 };

  explicit CalendarDialog(wxWindow* parent);

  // The chosen date by "formatDate"; with the time box ticked, a blank and
  // the time text as the user left it.
  wxString getDateText() const;
  // Fills the caption and the 42 cells for the month of `date`.
  void updateMonth();

  wxStaticText* monthCaption;
  std::array<DayPanel*, 42> dayPanels;
  wxCheckBox* addTimeBox;
  wxTextCtrl* timeText;
  wxDateTime date;
  // The weekday the grid and its header begin with (0 Sunday), reduced into 0-6.
  int firstWeekday = 0;

  // Whether the time box was last left ticked, for the next dialog of the run.
  static bool addTimeChecked;

 private:
  void onPrevMonth(wxCommandEvent& event);
  void onNextMonth(wxCommandEvent& event);
  void onDayClicked(wxCommandEvent& event);
  void onAddTime(wxCommandEvent& event);
  void onToday(wxCommandEvent& event);
  void onCancel(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
