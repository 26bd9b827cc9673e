// The user's side of the saved web logins (the store is settingsDb): the
// master-password prompt that unlocks the store, the offer to save the login
// of a page's form, the list of saved logins, and the settings of
// remembering and of the master password. Each runs modally and keeps
// nothing of its own between uses; passwords never leave them but into the
// store. Decisions: ui/model/userpwdrules.h. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/listctrl.h>
#include <wx/wx.h>

#include "ui/model/dialoglayout.h"
#include "ui/model/userpwdrules.h"

class ClickableLabel;

// "usrpwd.RememberPwds: Yes/No" after the store's remember flag.
wxString rememberPwdsStatusText();

// Asks for the master password; ends with 4 only after a correct one, which
// has then unlocked the store; a wrong one shows "s.pwd.passwordError" and
// the prompt stays. Cancel and the close box end it with 16.
class EnterPasswordDialog : public wxDialog {
 public:
  explicit EnterPasswordDialog(wxWindow* parent);

  wxTextCtrl* passwordField = nullptr;

 private:
  void onOk(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Offers the user and password fields of a captured form for saving under
// the login key. The four lists belong to the caller (entry n of a field list
// and of its value list describe one field); when the form's first user or
// password value is empty, the login stored for the key is put into them
// (fillKnownLogin), and usedStoredLogin tells the caller so after OK. OK
// saves the chosen user and password fields (after the master password when
// the store is locked) and ends with 4; a form lacking either kind of field
// saves nothing.
class SaveUserPwdDialog : public wxDialog {
 public:
  enum { userChoiceId = 1, pwdChoiceId = 2, rememberLabelId = 3, showPwdLabelId = 4 };
  SaveUserPwdDialog(wxWindow* parent, const wxString& loginKey, std::vector<wxString>& userFieldIds,
                    std::vector<wxString>& userValues, std::vector<wxString>& pwdFieldIds,
                    std::vector<wxString>& pwdValues);

  wxString loginKey;
  std::vector<wxString>& userFieldIds;
  std::vector<wxString>& userValues;
  std::vector<wxString>& pwdFieldIds;
  std::vector<wxString>& pwdValues;
  wxChoice* userChoice = nullptr;
  wxChoice* pwdChoice = nullptr;
  ClickableLabel* showPwdLabel = nullptr;  // only with password fields
  ClickableLabel* rememberLabel = nullptr;
  bool usedStoredLogin = false;

 private:
  void fillKnownLogin();
  void onSettings(wxCommandEvent& event);
  void onShowPwd(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Every saved login by domain and address, the passwords shown as "---"
// until the toggle button; a right click offers to remove the selected
// logins while the store is unlocked. The callers ask for the master
// password first when one is set.
class UserPwdListDialog : public wxDialog {
 public:
  enum { listId = 1, removeId = 2, toggleId = 3 };
  // Shows the context menu at a point of the dialog (tests answer it instead).
  using MenuPopup = std::function<void(wxWindow* window, wxMenu& menu, const wxPoint& at)>;

  explicit UserPwdListDialog(wxWindow* parent);

  void fillList();
  // The selected rows, in list order.
  std::vector<long> selectedRows() const;

  wxListCtrl* loginList = nullptr;
  bool hidePasswords = true;
  MenuPopup popupMenu;

 private:
  void onListRightClick(wxListEvent& event);
  void onRemove(wxCommandEvent& event);
  void onTogglePwd(wxCommandEvent& event);
  void onCloseButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Switches the remembering of logins on or off and sets, changes or removes
// the master password; ends with 4 when the settings were accepted.
class UserPwdSettingsDialog : public wxDialog {
 public:
  enum { rememberCheckId = 1, masterPwdCheckId = 2, changeButtonId = 3 };
  explicit UserPwdSettingsDialog(wxWindow* parent);

  wxCheckBox* rememberCheck = nullptr;
  wxCheckBox* masterPwdCheck = nullptr;
  wxButton* changeButton = nullptr;
  wxPanel* passwordPanel = nullptr;
  wxTextCtrl* currentPwdField = nullptr;
  wxTextCtrl* newPwdField = nullptr;
  wxTextCtrl* repeatPwdField = nullptr;
  int mode = kMasterPwdKeep;
  bool initialRemember = false;
  bool hadMasterPwd = false;

 private:
  void enableFields(bool panel, bool current, bool fresh, bool repeat);
  void clearFields();
  // Shows the fields as the decision says.
  void apply(const UserPwdFields& next);
  void onMasterPwdChecked(wxCommandEvent& event);
  void onChangeClicked(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);

  UserPwdFields fields;
  wxDECLARE_EVENT_TABLE();
};
