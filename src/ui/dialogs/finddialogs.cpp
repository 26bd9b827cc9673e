#include "ui/dialogs/finddialogs.h"

#include "core/inipropsimple.h"
#include "core/textformat.h"
#include "ui/dialogs/messagebox.h"

namespace {

constexpr int searchComboId = 1;
constexpr int replaceComboId = 2;

wxComboBox* historyCombo(wxWindow* parent, int id, const std::vector<wxString>& history) {
  wxArrayString choices;
  for (const wxString& text : history) choices.Add(text);
  return new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(200, -1), choices, 0,
                        wxDefaultValidator, "comboBox");
}

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(FindDialog, wxDialog)
  EVT_BUTTON(kIdOk, FindDialog::onOK)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(ReplaceDialog, wxDialog)
  EVT_BUTTON(kIdOk, ReplaceDialog::onOK)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(ReplaceActionDialog, wxDialog)
  EVT_BUTTON(kReplaceThis, ReplaceActionDialog::onAnswer)
  EVT_BUTTON(kReplaceSkip, ReplaceActionDialog::onAnswer)
  EVT_BUTTON(kReplaceLast, ReplaceActionDialog::onAnswer)
  EVT_BUTTON(kReplaceRest, ReplaceActionDialog::onGo)
wxEND_EVENT_TABLE()
// clang-format on

FindDialog::FindDialog(wxWindow* parent, wxWindowID id, bool rangeEnabled)
    : wxDialog(parent, id, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 3, 5);
  grid->Add(label(this, "s.SearchFor"), 0, wxALIGN_CENTER_VERTICAL);
  searchCombo = historyCombo(this, searchComboId, findHistory);
  grid->Add(searchCombo);
  grid->Add(1, 1);
  caseBox = new wxCheckBox(this, wxID_ANY, constantText("s.SearchCase"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "check");
  caseBox->SetValue(matchCase);
  grid->Add(caseBox);
  sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxTOP, 5);

  const wxString choices[] = {constantText("sch.Node"), constantText("sch.Doc"), constantText("sch.Group"),
                              constantText("sch.Family")};
  rangeBox = new wxRadioBox(this, wxID_ANY, constantText("sch.Range"), wxDefaultPosition, wxDefaultSize, 4,
                            choices, 1, wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  if (!rangeEnabled) {
    searchRange = kRangePage;
    rangeBox->Disable();
  }
  // A range outside the box's choices (never confirmed by it) shows the document.
  rangeBox->SetSelection(searchRange >= 0 && searchRange < 4 ? searchRange : int(kRangeDocument));
  sizer->Add(rangeBox, 0, wxALL, 5);

  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  searchCombo->SetFocus();
  Centre(wxBOTH);
}

void FindDialog::onOK(wxCommandEvent&) {
  addFind(searchCombo->GetValue());
  searchRange = rangeBox->GetSelection();
  matchCase = caseBox->GetValue();
  EndModal(kFindOk);
}

ReplaceDialog::ReplaceDialog(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 3, 5);
  grid->Add(label(this, "s.SearchFor"), 0, wxALIGN_CENTER_VERTICAL);
  searchCombo = historyCombo(this, searchComboId, findHistory);
  grid->Add(searchCombo);
  grid->Add(1, 1);
  caseBox = new wxCheckBox(this, wxID_ANY, constantText("s.SearchCase"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "check");
  caseBox->SetValue(matchCase);
  grid->Add(caseBox, 0, wxBOTTOM, 5);
  grid->Add(label(this, "s.ReplaceWith"), 0, wxALIGN_CENTER_VERTICAL);
  replaceCombo = historyCombo(this, replaceComboId, replaceHistory);
  grid->Add(replaceCombo);
  sizer->Add(grid, 0, wxALL, 5);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
  searchCombo->SetFocus();
}

void ReplaceDialog::onOK(wxCommandEvent&) {
  addFind(searchCombo->GetValue());
  addReplace(replaceCombo->GetValue());
  matchCase = caseBox->GetValue();
  EndModal(kFindOk);
}

ReplaceActionDialog::ReplaceActionDialog(wxWindow* parent, wxWindowID id, const wxString& searchText,
                                         const wxString& replacement)
    : wxDialog(parent, id, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
  // The texts fill the text table's placeholders as values: a "%" in them,
  // or a translated text with other placeholders, is never read as a format.
  const wxString message = formatConstant("s.Replace", {searchText, replacement});
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxEXPAND | wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* key;
  } buttons[] = {{kReplaceThis, "s.Yes"},
                 {kReplaceSkip, "s.No"},
                 {kReplaceLast, "s.Last"},
                 {kReplaceRest, "s.Go"},
                 {kReplaceQuit, "s.Quit"}};
  for (const auto& b : buttons)
    row->Add(new wxButton(this, b.id, constantText(b.key), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "button"),
             0, wxALL, 3);
  sizer->Add(row);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
}

void ReplaceActionDialog::onAnswer(wxCommandEvent& event) { EndModal(event.GetId()); }

void ReplaceActionDialog::onGo(wxCommandEvent& event) { endModalOk(event); }
