#include "ui/dialogs/gettextdialog.h"

#include "ui/dialogs/messagebox.h"

// clang-format off
wxBEGIN_EVENT_TABLE(GetTextDialog, wxDialog)
  EVT_BUTTON(kIdOk, GetTextDialog::onButton)
  EVT_BUTTON(kIdCancel, GetTextDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

GetTextDialog::GetTextDialog(wxWindow* parent, const wxString& prompt, const wxString& title,
                             const wxString& value)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, prompt, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxALL, 10);
  textCtrl = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(300, -1), 0, wxDefaultValidator,
                            "text");
  sizer->Add(textCtrl, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
}

void GetTextDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }
