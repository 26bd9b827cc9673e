#include "ui/dialogs/passworddialog.h"

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/passwordrules.h"

namespace {

enum FieldId { kNewField = 0, kConfirmField = 1, kCurrentField = 2 };

wxTextCtrl* passwordField(wxWindow* parent, int id) {
  return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(200, -1),
                        wxTE_PASSWORD | wxTE_PROCESS_ENTER);
}

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PasswordDialog, wxDialog)
  EVT_TEXT_ENTER(kCurrentField, PasswordDialog::onTextEnter)
  EVT_TEXT_ENTER(kNewField, PasswordDialog::onTextEnter)
  EVT_TEXT_ENTER(kConfirmField, PasswordDialog::onTextEnter)
  EVT_BUTTON(kIdOk, PasswordDialog::onOk)
  EVT_BUTTON(kIdCancel, PasswordDialog::onCancel)
wxEND_EVENT_TABLE()
// clang-format on

PasswordDialog::PasswordDialog(wxWindow* parent, int mode, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      mode(mode),
      document(document) {
  wxBitmap image;
  {
    ImageArchive archive(toolbarArchivePath());
    image = archive.getBitmap("toolbar/Password.png");
  }
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, constantText(passwordHeadingKey(mode))), 0, wxALL, 10);
  if (mode == kPasswordChange) {
    column->Add(label(this, "s.pwd.curPassword"), 0, wxLEFT | wxRIGHT, 10);
    currentField = passwordField(this, kCurrentField);
    column->Add(currentField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  }
  column->Add(label(this, "s.pwd.newPassword"), 0, wxLEFT | wxRIGHT, 10);
  newField = passwordField(this, kNewField);
  column->Add(newField, 0, wxLEFT | wxRIGHT, 10);
  if (mode != kPasswordOpen) {
    column->Add(label(this, "s.pwd.newPassword2"), 0, wxTOP | wxLEFT | wxRIGHT, 10);
    confirmField = passwordField(this, kConfirmField);
    column->Add(confirmField, 0, wxLEFT | wxRIGHT, 10);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new ImageButton(this, wxID_ANY, image, wxString(), nullptr), 0, wxALL, 10);
  row->Add(column, 0, 0, 0);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxBOTTOM, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  if (parent && parent->IsShown())
    CentreOnParent();
  else
    CentreOnScreen();
  (currentField ? currentField : newField)->SetFocus();
}

bool PasswordDialog::checkPassword(const wxString& entry) const {
  if (!document) return false;
  wxString dbid, check;
  {
    DocumentStoreGuard guard;
    dbid = document->dbid();
    check = document->getProjectAttr(Key::pwd);
  }
  return passwordMatches(entry, dbid, check);
}

void PasswordDialog::onTextEnter(wxCommandEvent& event) {
  wxCommandEvent none;
  switch (event.GetId()) {
    case kCurrentField: newField->SetFocus(); break;
    case kNewField:
      if (mode == kPasswordOpen)
        onOk(none);
      else
        confirmField->SetFocus();
      break;
    default: onOk(none); break;
  }
}

void PasswordDialog::showError(const wxString& key) {
  myMessageBox(constantText(key), constantText("s.Title"), kStyleOk | kStyleError, this);
}

void PasswordDialog::onOk(wxCommandEvent&) {
  PasswordEntries entries{currentField ? currentField->GetValue() : wxString(), newField->GetValue(),
                          confirmField ? confirmField->GetValue() : wxString()};
  bool checked = mode == kPasswordChange ? checkPassword(entries.current)
                 : mode == kPasswordOpen ? checkPassword(entries.password)
                                         : false;
  PasswordOutcome outcome = judgePasswordEntries(mode, entries, checked);
  switch (outcome) {
    case PasswordOutcome::Accept: endDialogWith(this, kResultOk); return;
    case PasswordOutcome::AskRemove:
      if (myMessageBox(constantText("s.pwd.remove"), constantText("s.Title"),
                       kStyleYes | kStyleNo | kStyleQuestion, this) == kResultYes)
        endDialogWith(this, kResultOk);
      return;
    case PasswordOutcome::DontMatch:
      showError(passwordOutcomeMessageKey(outcome));
      newField->Clear();
      confirmField->Clear();
      newField->SetFocus();
      return;
    case PasswordOutcome::PasswordWrong:
      showError(passwordOutcomeMessageKey(outcome));
      newField->Clear();
      return;
    default: showError(passwordOutcomeMessageKey(outcome)); return;
  }
}

void PasswordDialog::onCancel(wxCommandEvent& event) { endModalCancel(event); }
