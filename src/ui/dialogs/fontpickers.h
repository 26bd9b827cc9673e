// The page editor's modal font pickers: FontMenu (a face box) and
// FontSizeMenu (an editable size box with a unit choice of points or
// percent). Both end with 4 (OK) or 16 (Cancel); the caller then reads the
// choice.
#pragma once

#include <wx/wx.h>

class FontChoice;

class FontMenu : public wxDialog {
 public:
  // Starts with `face` selected (when the list has it).
  FontMenu(wxWindow* parent, const wxString& face);
  // The chosen face.
  wxString face() const;

  FontChoice* choice;

 private:
  void onButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

class FontSizeMenu : public wxDialog {
 public:
  enum { unitId = 3 };
  // `size` as readFontSize reads it ("150%" percent, "12pt" or "12"
  // points); with pointsOnly the percent choice is disabled.
  FontSizeMenu(wxWindow* parent, const wxString& size, bool pointsOnly);

  // The unit box's choice: the list of that unit, and "10" or "100".
  void onUnit(wxCommandEvent& event);
  // The number followed by "pt" or "%".
  wxString value() const;
  // The number; 0 when the text is not a decimal integer.
  int number() const;

  wxComboBox* sizeCombo;
  wxRadioBox* unitBox;

 private:
  void onButton(wxCommandEvent& event);
  void fillSizes(bool percent);
  wxDECLARE_EVENT_TABLE();
};
