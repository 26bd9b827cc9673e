/*
 * Lets the user unlock the store of web logins, save a login, list and remove saved ones, and
 * change how they are protected. The dialogs hold the controls and read or write through the
 * global settingsDb, which may be null; rules such as which fields are enabled or whether new
 * password entries are acceptable come from plain functions outside the dialogs. Saving to a
 * locked store, or uncovering passwords when a master password is set, first runs the master
 * password prompt, and cancelling it leaves the calling dialog open and unchanged. After a change
 * each dialog refreshes what it shows from the store.
 */
#include "ui/dialogs/userpwddialogs.h"

#include <wx/statline.h>

#include "core/inipropsimple.h"
#include "store/settings.h"
#include "ui/controls/clickablelabel.h"
#include "ui/dialogs/messagebox.h"

namespace {

// The parent window owns the control and deletes it, as with the other controls made here by a
// bare new. A height of -1 means the toolkit's default.
wxTextCtrl* passwordText(wxWindow* parent) {
  return new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
}

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

void showError(wxWindow* parent, const char* key) {
  myMessageBox(constantText(key), constantText("s.Title"), kStyleOk | kStyleError, parent);
}

// Fits the dialog to its sizer and centres it on its parent.
void finishLayout(wxDialog* dialog, wxSizer* sizer) {
  dialog->SetSizer(sizer);
  // Measures the controls already in the sizer and makes the result the dialog's minimum size, so
  // the rows must be added before this call.
  sizer->SetSizeHints(dialog);
  // A hidden parent gives no useful position on screen, so the dialog is then centred on the
  // screen.
  if (dialog->GetParent() && dialog->GetParent()->IsShown())
    dialog->CentreOnParent();
  else
    dialog->CentreOnScreen();
}

// A missing store counts as locked. A caller that has seen false here may therefore use settingsDb
// without a null test of its own, as onRemove() does.
bool storeLocked() { return !settingsDb || settingsDb->isLocked(); }

// Asks for the master password; true when it was given (the store is unlocked).
bool askMasterPassword(wxWindow* parent) {
  EnterPasswordDialog prompt(parent);
  return prompt.ShowModal() == kResultOk;
}

}  // namespace

// With no store the text reports that logins are not remembered.
wxString rememberPwdsStatusText() { return rememberStatusText(settingsDb && settingsDb->rememberPwds); }

// ---------------------------------------------------------------- master password prompt

// clang-format off
wxBEGIN_EVENT_TABLE(EnterPasswordDialog, wxDialog)
  EVT_BUTTON(kIdOk, EnterPasswordDialog::onOk)
wxEND_EVENT_TABLE()
// clang-format on

EnterPasswordDialog::EnterPasswordDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label(this, "usrpwd.EnterMasterPwd"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  passwordField = passwordText(this);
  sizer->Add(passwordField, 0, wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  Bind(wxEVT_BUTTON, endModalCancel, kIdCancel);
  finishLayout(this, sizer);
  // Lets the user type the password at once, without clicking into the field.
  passwordField->SetFocus();
}

// A missing store is treated like a wrong password: the error is shown and the prompt stays open,
// with the entry still in the field. A correct password is the path to kResultOk, which
// askMasterPassword() takes as its answer.
void EnterPasswordDialog::onOk(wxCommandEvent&) {
  if (settingsDb && settingsDb->checkMasterPwd(passwordField->GetValue())) {
    endDialogWith(this, kResultOk);
    return;
  }
  showError(this, "s.pwd.passwordError");
}

// ---------------------------------------------------------------- offer to save a login

// clang-format off
wxBEGIN_EVENT_TABLE(SaveUserPwdDialog, wxDialog)
  EVT_BUTTON(SaveUserPwdDialog::rememberLabelId, SaveUserPwdDialog::onSettings)
  EVT_BUTTON(SaveUserPwdDialog::showPwdLabelId, SaveUserPwdDialog::onShowPwd)
  EVT_BUTTON(kIdOk, SaveUserPwdDialog::onOk)
wxEND_EVENT_TABLE()
// clang-format on

SaveUserPwdDialog::SaveUserPwdDialog(wxWindow* parent, const wxString& loginKey,
                                     std::vector<wxString>& userFieldIds, std::vector<wxString>& userValues,
                                     std::vector<wxString>& pwdFieldIds, std::vector<wxString>& pwdValues)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      loginKey(loginKey),
      userFieldIds(userFieldIds),
      userValues(userValues),
      pwdFieldIds(pwdFieldIds),
      pwdValues(pwdValues) {
  // This must run before the choices are filled below, since they copy the strings. The members
  // refer to the same vectors as the parameters, so the loops below already see the values that
  // fillKnownLogin() put in.
  if (wantsKnownLogin(userValues, pwdValues)) fillKnownLogin();

  auto* grid = new wxFlexGridSizer(2, 8, 8);
  grid->Add(label(this, "usrpwd.Name"), 0, wxALIGN_CENTER_VERTICAL);
  userChoice = new wxChoice(this, userChoiceId, wxDefaultPosition, wxSize(200, -1));
  for (const wxString& value : userValues) userChoice->Append(value);
  // The placeholder gives the choice a row 0 to select. It has no entry in the field lists, and
  // onOk() skips saving when either list is empty.
  if (userFieldIds.empty()) userChoice->Append(constantText("usrpwd.NotFound"));
  userChoice->SetSelection(0);
  grid->Add(userChoice);
  grid->Add(label(this, "usrpwd.Pwd"), 0, wxALIGN_CENTER_VERTICAL);
  pwdChoice = new wxChoice(this, pwdChoiceId, wxDefaultPosition, wxSize(200, -1));
  // Masked entries keep the order of pwdValues, so a row number in the choice is also an index
  // into pwdValues and pwdFieldIds.
  for (const wxString& value : pwdValues) pwdChoice->Append(maskedPassword(value));
  if (pwdFieldIds.empty()) pwdChoice->Append(constantText("usrpwd.NotFound"));
  pwdChoice->SetSelection(0);
  grid->Add(pwdChoice);
  if (!pwdFieldIds.empty()) {
    // The empty cell fills the first of the two columns, which puts the label under the password
    // choice rather than under its caption.
    grid->AddSpacer(0);
    showPwdLabel = new ClickableLabel(this, showPwdLabelId, constantText("usrpwd.ShowPwd"));
    grid->Add(showPwdLabel);
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 0, wxALL, 10);
  rememberLabel = new ClickableLabel(this, rememberLabelId, rememberPwdsStatusText());
  sizer->Add(rememberLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  Bind(wxEVT_BUTTON, endModalCancel, kIdCancel);
  finishLayout(this, sizer);
}

// The values go straight into the caller's vectors, while the dialog is still being built, so they
// stay there after Cancel too. With no store or no login for the key, the lists and
// usedStoredLogin are left alone.
void SaveUserPwdDialog::fillKnownLogin() {
  wxString userId, user, pwdId, pwd;
  if (!settingsDb || !settingsDb->getUserPwd(loginKey, userId, user, pwdId, pwd)) return;
  if (placeKnownLogin(userFieldIds, userValues, pwdFieldIds, pwdValues, userId, user, pwdId, pwd))
    usedStoredLogin = true;
}

void SaveUserPwdDialog::onSettings(wxCommandEvent&) {
  UserPwdSettingsDialog settings(this);
  if (settings.ShowModal() == kResultOk) {
    // The settings dialog may have switched remembering on or off. The new text can differ in
    // width, hence the fresh layout.
    rememberLabel->SetLabel(rememberPwdsStatusText());
    Layout();
  }
}

void SaveUserPwdDialog::onShowPwd(wxCommandEvent&) {
  // The label exists only when the form has password fields, and it is disabled once the passwords
  // are shown. Uncovering therefore works once per dialog, and there is no way back to the masked
  // text.
  if (!showPwdLabel || !showPwdLabel->IsEnabled()) return;
  // Asks even when the store is already unlocked, so that the passwords are uncovered only for
  // someone who knows the master password now. Without a master password they appear at once.
  if (settingsDb && settingsDb->hasMasterPwd() && !askMasterPassword(this)) return;
  // Clear() drops the selection as well, so it is saved and set again. The rows return in the same
  // order, and the same number still means the same field.
  const int selected = pwdChoice->GetSelection();
  pwdChoice->Clear();
  for (const wxString& value : pwdValues) pwdChoice->Append(value);
  pwdChoice->SetSelection(selected);
  showPwdLabel->Disable();
}

// A form lacking user or password fields ends with OK without saving and without asking for the
// master password. Cancelling the prompt returns early, so the dialog stays open and the user can
// try again.
void SaveUserPwdDialog::onOk(wxCommandEvent&) {
  if (!userFieldIds.empty() && !pwdFieldIds.empty()) {
    if (storeLocked() && !askMasterPassword(this)) return;
    const int u = userChoice->GetSelection(), p = pwdChoice->GetSelection();
    // GetSelection() gives -1 when nothing is selected, which must be ruled out before the cast to
    // size_t. Each index serves a field list and its value list, so the two must be equally long.
    // With two user fields and one password field, choosing the second user gives u = 1 and p = 0,
    // and userFieldIds[1] is saved with userValues[1].
    if (u >= 0 && size_t(u) < userFieldIds.size() && p >= 0 && size_t(p) < pwdFieldIds.size() && settingsDb)
      settingsDb->saveUserPwd(loginKey, userFieldIds[u], userValues[u], pwdFieldIds[p], pwdValues[p]);
  }
  endDialogWith(this, kResultOk);
}

// ---------------------------------------------------------------- list of saved logins

// clang-format off
wxBEGIN_EVENT_TABLE(UserPwdListDialog, wxDialog)
  EVT_LIST_ITEM_RIGHT_CLICK(UserPwdListDialog::listId, UserPwdListDialog::onListRightClick)
  EVT_MENU(UserPwdListDialog::removeId, UserPwdListDialog::onRemove)
  EVT_BUTTON(UserPwdListDialog::toggleId, UserPwdListDialog::onTogglePwd)
  EVT_BUTTON(kIdCancel, UserPwdListDialog::onCloseButton)
wxEND_EVENT_TABLE()
// clang-format on

UserPwdListDialog::UserPwdListDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxSize(580, 450),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog") {
  // PopupMenu() returns after the menu has closed, so onListRightClick() can pass a menu that
  // lives on its stack. The chosen item arrives as a menu event with removeId, which the event
  // table sends to onRemove().
  popupMenu = [](wxWindow* window, wxMenu& menu, const wxPoint& at) { window->PopupMenu(&menu, at); };
  loginList = new wxListCtrl(this, listId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  loginList->AppendColumn(constantText("usrpwd.Domain"), wxLIST_FORMAT_LEFT, 100);
  loginList->AppendColumn(constantText("usrpwd.URL"), wxLIST_FORMAT_LEFT, 200);
  loginList->AppendColumn(constantText("usrpwd.Name"), wxLIST_FORMAT_LEFT, 150);
  loginList->AppendColumn(constantText("usrpwd.Pwd"), wxLIST_FORMAT_LEFT, 100);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(loginList, 1, wxEXPAND | wxALL, 8);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, toggleId, constantText("usrpwd.TogglePwd")), 0, wxALL, 8);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, kIdCancel, constantText("usrpwd.Close")), 0, wxALL, 8);
  sizer->Add(row, 0, wxEXPAND);
  SetSizer(sizer);
  Layout();
  if (parent && parent->IsShown())
    CentreOnParent();
  else
    CentreOnScreen();
  // Comes after the columns are made, because fillList() writes into columns 0 to 3.
  fillList();
}

// Rebuilds the whole list from the store, which also drops the selection. It is called at the
// start, after a removal and when the passwords are toggled. Without a store the list stays empty.
void UserPwdListDialog::fillList() {
  loginList->DeleteAllItems();
  std::vector<UserPwdEntry> entries;
  if (settingsDb) settingsDb->getUserPwdList(entries);
  std::vector<wxString> hosts;
  for (const UserPwdEntry& entry : entries) hosts.push_back(entry.host);
  // The result is read by the same index as entries, so shownDomains() must give one text per
  // host, in the same order.
  const std::vector<wxString> domains = shownDomains(hosts);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Declared inside the loop so that each entry starts with empty strings and no name or
    // password carries over from the row before.
    wxString userId, user, pwdId, pwd;
    if (settingsDb) settingsDb->getUserPwd(entries[i].url, userId, user, pwdId, pwd);
    const long row = loginList->InsertItem(long(i), domains[i]);
    loginList->SetItem(row, 1, entries[i].url);
    loginList->SetItem(row, 2, user);
    // While passwords are hidden, the control receives just the placeholder; the real text is not
    // in the list at all.
    loginList->SetItem(row, 3, hidePasswords ? hiddenPasswordText : pwd);
    loginList->SetItemData(row, long(i));
  }
}

std::vector<long> UserPwdListDialog::selectedRows() const {
  std::vector<long> rows;
  // GetNextItem() searches after the row it is given, so -1 starts at the top and each hit is
  // passed back in. It returns -1 when no further row is selected: with rows 0 and 2 selected the
  // result is {0, 2}.
  for (long row = loginList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = loginList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  return rows;
}

// The menu opens at the mouse pointer, converted from screen to dialog coordinates as popupMenu
// expects. It can open with no row selected; onRemove() then does nothing.
void UserPwdListDialog::onListRightClick(wxListEvent&) {
  if (storeLocked()) return;
  wxMenu menu;
  menu.Append(removeId, constantText("usrpwd.Remove"));
  popupMenu(this, menu, ScreenToClient(wxGetMousePosition()));
}

void UserPwdListDialog::onRemove(wxCommandEvent&) {
  const std::vector<long> rows = selectedRows();
  // The lock is tested again here, apart from the test before the menu was shown. It also rules
  // out a null settingsDb for the deletion below.
  if (rows.empty() || storeLocked()) return;
  if (myMessageBox(constantText("usrpwd.RemoveOK?"), constantText("s.Title"),
                   kStyleYes | kStyleNo | kStyleQuestion, this) != kResultYes)
    return;
  // The addresses are collected before anything is deleted, because fillList() renumbers the rows.
  // Column 1 holds the address under which fillList() looked the login up.
  wxArrayString urls;
  for (long row : rows) urls.Add(loginList->GetItemText(row, 1));
  settingsDb->deleteUserPwds(urls);
  fillList();
}

void UserPwdListDialog::onTogglePwd(wxCommandEvent&) {
  // The flag only takes effect through fillList(), which reads the logins again and writes either
  // the placeholder or the password.
  hidePasswords = !hidePasswords;
  fillList();
}

void UserPwdListDialog::onCloseButton(wxCommandEvent&) {
  // EndModal() is valid only during a modal run. A modeless dialog is destroyed instead, so it
  // must then have been created on the heap.
  if (IsModal())
    EndModal(kResultCancel);
  else
    Destroy();
}

// ---------------------------------------------------------------- password settings

// clang-format off
wxBEGIN_EVENT_TABLE(UserPwdSettingsDialog, wxDialog)
  EVT_CHECKBOX(UserPwdSettingsDialog::masterPwdCheckId, UserPwdSettingsDialog::onMasterPwdChecked)
  EVT_BUTTON(UserPwdSettingsDialog::changeButtonId, UserPwdSettingsDialog::onChangeClicked)
  EVT_BUTTON(kIdOk, UserPwdSettingsDialog::onOk)
wxEND_EVENT_TABLE()
// clang-format on

UserPwdSettingsDialog::UserPwdSettingsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  // These two values keep the state at opening. onOk() compares the remember box with the first,
  // and the master password box is judged against the second.
  initialRemember = settingsDb && settingsDb->rememberPwds;
  hadMasterPwd = settingsDb && settingsDb->hasMasterPwd();
  fields = initialUserPwdFields(hadMasterPwd);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  rememberCheck = new wxCheckBox(this, rememberCheckId, constantText("usrpwd.RememberPwds"));
  rememberCheck->SetValue(initialRemember);
  sizer->Add(rememberCheck, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  auto* masterRow = new wxBoxSizer(wxHORIZONTAL);
  masterPwdCheck = new wxCheckBox(this, masterPwdCheckId, constantText("usrpwd.MasterPwd"));
  masterPwdCheck->SetValue(hadMasterPwd);
  masterRow->Add(masterPwdCheck, 0, wxALIGN_CENTER_VERTICAL);
  changeButton = new wxButton(this, changeButtonId, constantText("usrpwd.Chg"));
  masterRow->Add(changeButton, 0, wxLEFT, 10);
  sizer->Add(masterRow, 0, wxALL, 10);
  sizer->Add(label(this, "usrpwd.Note"), 0, wxLEFT | wxRIGHT, 10);

  // The three password fields are children of the panel, so disabling the panel greys them all
  // together with their captions.
  passwordPanel = new wxPanel(this);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->Add(label(passwordPanel, "s.pwd.curPassword"), 0, wxALIGN_CENTER_VERTICAL);
  currentPwdField = passwordText(passwordPanel);
  grid->Add(currentPwdField);
  grid->Add(label(passwordPanel, "s.pwd.newPassword"), 0, wxALIGN_CENTER_VERTICAL);
  newPwdField = passwordText(passwordPanel);
  grid->Add(newPwdField);
  grid->Add(label(passwordPanel, "s.pwd.newPassword2"), 0, wxALIGN_CENTER_VERTICAL);
  repeatPwdField = passwordText(passwordPanel);
  grid->Add(repeatPwdField);
  passwordPanel->SetSizer(grid);
  sizer->Add(passwordPanel, 0, wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  Bind(wxEVT_BUTTON, endModalCancel, kIdCancel);
  finishLayout(this, sizer);
  // Must come last, since apply() touches the panel, the fields, the button and the checkbox,
  // which all have to exist by then.
  apply(fields);
}

// A field accepts input only when both the panel and the field itself are enabled. With the panel
// off, the other three arguments have no visible effect.
void UserPwdSettingsDialog::enableFields(bool panel, bool current, bool fresh, bool repeat) {
  passwordPanel->Enable(panel);
  currentPwdField->Enable(current);
  newPwdField->Enable(fresh);
  repeatPwdField->Enable(repeat);
}

// onOk() reads all three fields, including disabled ones. Clearing them at each switch keeps text
// typed for one mode from being judged in another.
void UserPwdSettingsDialog::clearFields() {
  currentPwdField->Clear();
  newPwdField->Clear();
  repeatPwdField->Clear();
}

// The constructor passes the member fields itself, so next may be the very object assigned to
// here; the assignment then changes nothing. The focus is set after enabling, because a disabled
// field cannot take it. Any other focus value leaves the focus where it is.
void UserPwdSettingsDialog::apply(const UserPwdFields& next) {
  fields = next;
  mode = next.mode;
  enableFields(next.panel, next.current, next.fresh, next.repeat);
  changeButton->Enable(next.changeButton);
  changeButton->SetLabel(constantText(next.changeKey));
  masterPwdCheck->Enable(next.masterCheck);
  if (next.focus == UserPwdFields::currentFocus) currentPwdField->SetFocus();
  if (next.focus == UserPwdFields::newFocus) newPwdField->SetFocus();
}

void UserPwdSettingsDialog::onChangeClicked(wxCommandEvent&) {
  clearFields();
  // The next state is worked out from the current one, so fields must always match what the
  // controls show; apply() stores it for that reason.
  apply(afterChangeClicked(fields));
}

void UserPwdSettingsDialog::onMasterPwdChecked(wxCommandEvent&) {
  clearFields();
  // The event arrives after the box has toggled, so GetValue() is the new choice. hadMasterPwd
  // tells the rule whether there is a stored password to remove or a first one to set.
  apply(afterMasterPwdChecked(fields, masterPwdCheck->GetValue(), hadMasterPwd));
}

void UserPwdSettingsDialog::onOk(wxCommandEvent&) {
  // The store is written only when the box differs from its state at opening.
  if (settingsDb && rememberCheck->GetValue() != initialRemember)
    settingsDb->setRememberPwds(rememberCheck->GetValue());
  const wxString current = currentPwdField->GetValue();
  // The typed password is compared by its hash. With no store or no master password set,
  // currentMatches is false, whatever was typed.
  const bool currentMatches = settingsDb && settingsDb->hasMasterPwd() &&
                              settingsDb->hashMasterPwd(current) == settingsDb->masterPwdHash();
  const MasterPwdOutcome outcome = judgeMasterPwdEntries(mode, current, newPwdField->GetValue(),
                                                         repeatPwdField->GetValue(), currentMatches);
  // A null errorKey means the entries were accepted. Otherwise the dialog stays open with the
  // entries in place for correction.
  if (outcome.errorKey) {
    showError(this, outcome.errorKey);
    return;
  }
  // outcome.change is separate from success: entries can be accepted with nothing to change, and
  // the master password is then left as it is while the dialog still ends with OK.
  if (outcome.change && settingsDb) settingsDb->changeMasterPwd(outcome.oldPwd, outcome.newPwd);
  endDialogWith(this, kResultOk);
}
