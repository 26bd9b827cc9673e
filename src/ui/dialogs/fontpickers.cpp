#include "ui/dialogs/fontpickers.h"

#include "core/inipropsimple.h"
#include "ui/controls/fontchoice.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/fontsizes.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FontMenu, wxDialog)
  EVT_BUTTON(kIdOk, FontMenu::onButton)
  EVT_BUTTON(kIdCancel, FontMenu::onButton)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(FontSizeMenu, wxDialog)
  EVT_BUTTON(kIdOk, FontSizeMenu::onButton)
  EVT_BUTTON(kIdCancel, FontSizeMenu::onButton)
  EVT_RADIOBOX(FontSizeMenu::unitId, FontSizeMenu::onUnit)
wxEND_EVENT_TABLE()
// clang-format on

FontMenu::FontMenu(wxWindow* parent, const wxString& face)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  choice = new FontChoice(this, 1);
  choice->SetValue(face);
  sizer->Add(choice, 0, wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  if (parent)
    placeDialog(parent, this);
  else
    Centre();
}

void FontMenu::onButton(wxCommandEvent& event) { onButtonEndModal(event); }

wxString FontMenu::face() const { return choice->GetValue(); }

FontSizeMenu::FontSizeMenu(wxWindow* parent, const wxString& size, bool pointsOnly)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog") {
  const FontSizeText start = readFontSize(size);
  sizeCombo = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(45, -1), 0, nullptr,
                             wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
  fillSizes(start.percent);
  sizeCombo->SetValue(start.number);
  const wxString units[] = {constantText("a.FontInPoint"), constantText("a.FontInPercent")};
  unitBox = new wxRadioBox(this, unitId, wxString(), wxDefaultPosition, wxDefaultSize, 2, units, 1,
                           wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  unitBox->SetSelection(start.percent ? 1 : 0);
  if (pointsOnly) unitBox->Enable(1, false);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(sizeCombo, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(unitBox, 0, wxLEFT, 5);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxALIGN_CENTER | wxALL, 5);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  if (parent)
    placeDialog(parent, this);
  else
    Centre();
}

void FontSizeMenu::onButton(wxCommandEvent& event) { onButtonEndModal(event); }

void FontSizeMenu::fillSizes(bool percent) {
  wxArrayString sizes;
  for (const char* s : percent ? fontPercentSizes : fontPointSizes) sizes.push_back(s);
  sizeCombo->Freeze();
  sizeCombo->Clear();
  sizeCombo->Append(sizes);
  sizeCombo->Thaw();
}

void FontSizeMenu::onUnit(wxCommandEvent&) {
  const bool percent = unitBox->GetSelection() == 1;
  fillSizes(percent);
  sizeCombo->SetValue(percent ? "100" : "10");
}

wxString FontSizeMenu::value() const {
  return fontSizeValue(sizeCombo->GetValue(), unitBox->GetSelection() == 1);
}

int FontSizeMenu::number() const { return fontSizeNumber(sizeCombo->GetValue()); }
