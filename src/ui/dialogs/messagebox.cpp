#include "ui/dialogs/messagebox.h"

#include <wx/statline.h>

#include "core/inipropsimple.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/controls/workarea.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MyMessage, wxDialog)
  EVT_BUTTON(kIdOk, MyMessage::onButton)
  EVT_BUTTON(kIdYes, MyMessage::onButton)
  EVT_BUTTON(kIdSaveAll, MyMessage::onButton)
  EVT_BUTTON(kIdNo, MyMessage::onButton)
  EVT_BUTTON(kIdCancel, MyMessage::onButton)
wxEND_EVENT_TABLE()
// clang-format on

MyMessage::MyMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
  wxBitmap icon;
  {
    ImageArchive archive(toolbarArchivePath());
    icon = archive.getBitmap("toolbar/" + messageIconName(style));
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new ImageButton(this, wxID_ANY, icon, wxString(), nullptr), 0, wxALL, 10);
  row->Add(new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
           wxALL, 10);
  sizer->Add(row, 0, 0, 0);
  createButtonRow(this, sizer, style);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
}

void MyMessage::onButton(wxCommandEvent& event) { endDialogWith(this, resultForButton(event.GetId())); }

int myMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
  MyMessage box(message, caption, style, parent);
  return box.ShowModal();
}

void createButtonRow(wxDialog* dialog, wxSizer* sizer, long flags) {
  if (buttonRowHasLine(flags)) {
    auto* line =
        new wxStaticLine(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
    sizer->Add(line, 0, wxEXPAND, 0);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const StandardButton& b : standardButtonsFor(flags)) {
    auto* button = new wxButton(dialog, b.id, constantText(b.labelKey), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    if (b.isDefault) button->SetDefault();
    row->Add(button, 0, b.leftBorder ? wxLEFT : 0, b.leftBorder);
  }
  // A vertical box centres its items horizontally; the row has its own height.
  sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
}

void placeDialog(wxWindow* parent, wxDialog* dialog) {
  DialogPlace place = dialogPlaceOverParent(parent->GetClientSize().x, dialog->GetSize().x);
  dialog->Move(parent->ClientToScreen(wxPoint(place.x, place.y)));
  keepInsideWorkArea(dialog);
}

void endDialogWith(wxDialog* dialog, int code) {
  if (!dialog) return;
  if (dialog->IsModal()) {
    dialog->EndModal(code);
  } else {
    dialog->SetReturnCode(code);
    dialog->Hide();
  }
}

namespace {

wxDialog* dialogOf(wxEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  return window ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) : nullptr;
}

}  // namespace

void onButtonEndModal(wxCommandEvent& event) {
  endDialogWith(dialogOf(event), okCancelResult(event.GetId()));
}
void endModalOk(wxCommandEvent& event) { endDialogWith(dialogOf(event), kResultOk); }
void endModalCancel(wxCommandEvent& event) { endDialogWith(dialogOf(event), kResultCancel); }
