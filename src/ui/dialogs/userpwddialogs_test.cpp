// The saved-login dialogs over a real settings store in a scratch folder,
// driven through their fields, buttons and labels as a user does, with the
// sqlite3 command line reading what reached the file.
#include "ui/dialogs/userpwddialogs.h"

#include <map>

#include <gtest/gtest.h>

#include "core/crypt.h"
#include "store/settings.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/logindialogs.h"
#include "testsupport/window/messagebox.h"
#include "ui/controls/clickablelabel.h"

namespace {

using guitest::clickButton;
using guitest::runModal;
using Strings = std::vector<wxString>;

// Every store here is opened with this salt, and the tests pass it to encryptToHex and md5Hex too,
// so they can compute the expected ciphertext and password hash without asking the store.
const wxString kSalt = "Kq8v!Zr3#Lw6pT2m9x";

// Each test gets its own folder and settings file. The dialogs are handed no store, so settingsDb
// must already point at this one when a dialog is built. A test that needs a locked store sets a
// master password and calls open() again.
class LoginDialogs : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  // (Re)opens the store, as a new run of the program does.
  void open() {
    // The redirection of settingsDb ends before the assignment below destroys the old Settings, so
    // the scoped global never outlives the store it was given.
    swap.reset();
    // The new Settings is constructed before the old one is released, so on a reopening both
    // briefly exist on the same file.
    store = std::make_unique<Settings>(path, kSalt);
    swap.emplace(settingsDb, store.get());
  }
  // Reads the file from outside the store, so it sees what was really written. Columns come back
  // separated by "|" and each row ends in a newline, which the expected strings include.
  std::string sqlite(const std::string& sql) { return sqliteQuery(path, sql); }
  // What a user's tick does: the box changes and tells its dialog.
  static void tick(wxCheckBox* box, bool on) {
    // SetValue raises no event in wxWidgets, so the check box event is built and sent by hand.
    // Without it the dialog's mode and enabled fields would not follow the tick.
    box->SetValue(on);
    wxCommandEvent changed(wxEVT_CHECKBOX, box->GetId());
    changed.SetInt(on);
    changed.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(changed);
  }
  // The ASSERT leaves only this helper, not the calling test, so after a missing label the test
  // goes on with its next line.
  static void clickLabel(wxWindow* dialog, int id) {
    wxWindow* label = dialog->FindWindow(id);
    ASSERT_NE(label, nullptr) << id;
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetId(id);
    down.SetEventObject(label);
    label->GetEventHandler()->ProcessEvent(down);  // the label queues its click to the dialog
    // Runs the queued click now, so its effects are there when the caller makes its next check. A
    // dialog opened by the click runs inside this call, which lets wxTEST_DIALOG wrap clickLabel.
    wxTheApp->ProcessPendingEvents();
  }
  static Strings choiceItems(wxChoice* choice) {
    Strings items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
  }
  static wxString text(const char* key) { return constantText(key); }

  // Members are destroyed in reverse order: first the redirection of settingsDb, then the store,
  // and the folder last. Keep this order, or the file's folder could go while the store still
  // exists.
  ScratchFolder scratch{"logins"};
  wxString path = scratch.file(wxString("Settings.sql"));
  std::unique_ptr<Settings> store;
  std::optional<ScopedGlobal<Settings*>> swap;
};

TEST_F(LoginDialogs, MasterPasswordPromptUnlocksOnlyWithTheRightPassword) {
  store->changeMasterPwd("", "Quokka-77");
  // A store opened on a file with a master password starts locked, which is the state the prompt
  // is for.
  open();
  ASSERT_TRUE(store->isLocked());
  EnterPasswordDialog prompt(nullptr);
  EXPECT_TRUE(prompt.passwordField->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(prompt.passwordField->GetSize().GetWidth(), 200);
  wxString shown;
  const int result = runModal(prompt, [&] {
    // Differs from the right password only in the case of its first letter, so the comparison must
    // be case-sensitive.
    prompt.passwordField->SetValue("quokka-77");
    wxTEST_DIALOG(clickButton(&prompt, kIdOk), wxExpectModal<MyMessage>(kResultOk, &shown));
    EXPECT_EQ(shown, text("s.pwd.passwordError"));
    EXPECT_TRUE(prompt.IsModal()) << "a wrong password keeps the prompt";
    EXPECT_TRUE(store->isLocked());
    // The second try happens in the same modal run. runModal returns only after this OK, so
    // kResultOk below belongs to the right password.
    prompt.passwordField->SetValue("Quokka-77");
    clickButton(&prompt, kIdOk);
  });
  EXPECT_EQ(result, kResultOk);
  EXPECT_FALSE(store->isLocked());

  // Reopening locks the store again, so the cancelled prompt is tested from the locked state and
  // not from the unlocked one left above.
  open();
  EnterPasswordDialog cancelled(nullptr);
  EXPECT_EQ(runModal(cancelled, [&] { clickButton(&cancelled, kIdCancel); }), kResultCancel);
  EXPECT_TRUE(store->isLocked());
}

TEST_F(LoginDialogs, SavingTheChosenFieldsStoresNothingInTheClear) {
  store->setRememberPwds(true);
  // The lists run in parallel: entry i of the ids names the field that holds entry i of the
  // values.
  Strings userIds{"*q", "login"}, users{"search words", "ann.user"}, pwdIds{"*pass", "pin"},
      pwds{"S3cret-Pw", "4711"};
  SaveUserPwdDialog dialog(nullptr, "https://example.org/login", userIds, users, pwdIds, pwds);
  EXPECT_FALSE(dialog.usedStoredLogin);
  EXPECT_EQ(choiceItems(dialog.userChoice), users);
  // The mask has one asterisk per character: nine for "S3cret-Pw", four for "4711".
  EXPECT_EQ(choiceItems(dialog.pwdChoice), (Strings{"*********", "****"}));
  EXPECT_EQ(dialog.userChoice->GetSelection(), 0);
  ASSERT_NE(dialog.showPwdLabel, nullptr);
  EXPECT_EQ(dialog.rememberLabel->GetLabel(), text("usrpwd.RememberPwds") + ": " + text("usrpwd.Yes"));

  const int result = runModal(dialog, [&] {
    clickLabel(&dialog, SaveUserPwdDialog::showPwdLabelId);  // no master password: no prompt
    EXPECT_EQ(choiceItems(dialog.pwdChoice), pwds);
    EXPECT_FALSE(dialog.showPwdLabel->IsEnabled());
    // Different positions are chosen in the two lists, 1 for the user and 0 for the password, so a
    // mix-up of the indexes would store the wrong pair.
    dialog.userChoice->SetSelection(1);
    dialog.pwdChoice->SetSelection(0);
    clickButton(&dialog, kIdOk);
  });
  EXPECT_EQ(result, kResultOk);
  wxString userId, user, pwdId, pwd;
  ASSERT_TRUE(store->getUserPwd("https://example.org/login", userId, user, pwdId, pwd));
  EXPECT_EQ(userId + " " + user + " " + pwdId + " " + pwd, "login ann.user *pass S3cret-Pw");
  const std::string row = sqlite("select url, userid, pwdid, user, pwd from userpwd");
  // Position 0 means the row starts with the address and both field ids as plain text. Only the
  // user name and password are enciphered.
  EXPECT_EQ(row.find("https://example.org/login|login|*pass|"), 0u) << row;
  EXPECT_EQ(row.find("ann.user"), std::string::npos) << row;
  EXPECT_EQ(row.find("S3cret-Pw"), std::string::npos) << row;
  // Without a master password the salt itself is the key, so the test can compute the same
  // ciphertext.
  EXPECT_NE(row.find(encryptToHex("S3cret-Pw", kSalt).utf8_string()), std::string::npos) << row;
}

TEST_F(LoginDialogs, StoredLoginFillsAFormWithAnEmptyPassword) {
  ASSERT_TRUE(store->saveUserPwd("https://example.org/login", "login", "ann", "pin", "4711"));
  // The stored ids "login" and "pin" both stand at index 1, so only that entry is to be filled and
  // index 0 stays empty.
  Strings userIds{"*q", "login"}, users{"", ""}, pwdIds{"*pass", "pin"}, pwds{"", ""};
  SaveUserPwdDialog dialog(nullptr, "https://example.org/login", userIds, users, pwdIds, pwds);
  EXPECT_TRUE(dialog.usedStoredLogin);
  // The constructor writes the stored values into the lists passed to it, so the caller sees them
  // before the dialog is even shown.
  EXPECT_EQ(users, (Strings{"", "ann"})) << "the caller's lists";
  EXPECT_EQ(pwds, (Strings{"", "4711"}));
  EXPECT_EQ(choiceItems(dialog.pwdChoice), (Strings{"", "****"}));

  // A form without password fields: "not found", and OK saves nothing.
  Strings noIds, noValues, onlyUserIds{"user"}, onlyUser{"bob"};
  SaveUserPwdDialog empty(nullptr, "https://example.org/other", onlyUserIds, onlyUser, noIds, noValues);
  EXPECT_EQ(choiceItems(empty.pwdChoice), (Strings{text("usrpwd.NotFound")}));
  EXPECT_EQ(empty.showPwdLabel, nullptr);
  EXPECT_EQ(runModal(empty, [&] { clickButton(&empty, kIdOk); }), kResultOk);
  // The one row is the login saved at the start of the test, so the OK of the form without
  // password fields added none.
  EXPECT_EQ(sqlite("select count(*) from userpwd"), "1\n");
}

TEST_F(LoginDialogs, LockedStoreAsksBeforeShowingOrSaving) {
  store->changeMasterPwd("", "Quokka-77");
  open();
  Strings userIds{"login"}, users{"ann"}, pwdIds{"pin"}, pwds{"4711"};
  SaveUserPwdDialog dialog(nullptr, "https://example.org/login", userIds, users, pwdIds, pwds);
  const int result = runModal(dialog, [&] {
    // The prompt is closed without the right password, so the click on the label must leave both
    // the store locked and the mask in place.
    wxTEST_DIALOG(clickLabel(&dialog, SaveUserPwdDialog::showPwdLabelId),
                  wxExpectModal<EnterPasswordDialog>("", true));
    EXPECT_EQ(choiceItems(dialog.pwdChoice), (Strings{"****"})) << "still hidden";
    wxTEST_DIALOG(clickButton(&dialog, kIdOk), wxExpectModal<EnterPasswordDialog>("", true));
    EXPECT_TRUE(dialog.IsModal()) << "nothing saved, the dialog stays";
    EXPECT_EQ(sqlite("select count(*) from userpwd"), "0\n");
    // Once the prompt gets the right password, the same click on OK carries on with saving and
    // ends the dialog. The user need not press OK twice.
    wxTEST_DIALOG(clickButton(&dialog, kIdOk), wxExpectModal<EnterPasswordDialog>("Quokka-77"));
  });
  EXPECT_EQ(result, kResultOk);
  wxString userId, user, pwdId, pwd;
  ASSERT_TRUE(store->getUserPwd("https://example.org/login", userId, user, pwdId, pwd));
  EXPECT_EQ(pwd, "4711");
  // The salt alone is the key only while no master password exists. A match here would mean the
  // login could be read without the master password.
  EXPECT_NE(sqlite("select pwd from userpwd"), encryptToHex("4711", kSalt).utf8_string() + "\n")
      << "enciphered with the master password, not the default key";
}

TEST_F(LoginDialogs, ListShowsDomainsOnceAndRemovesSelectedLogins) {
  // Two addresses share the domain example.org, one has another domain and one is a file without a
  // host, so each form of the domain column appears.
  for (const char* url : {"https://b.example.org/x", "https://www.example.org/y", "https://other.net/",
                          "file:///home/u/login.html"})
    ASSERT_TRUE(store->saveUserPwd(url, "u", wxString("user of ") + url, "p", "pw"));
  UserPwdListDialog dialog(nullptr);
  wxListCtrl* list = dialog.loginList;
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(list->GetColumnCount(), 4);
  wxListItem column;
  list->GetColumn(1, column);
  EXPECT_EQ(column.GetText(), text("usrpwd.URL"));
  auto cell = [&](long row, int col) { return list->GetItemText(row, col); };
  // A domain is written only in the first row of its group: row 2 is blank because row 1 already
  // shows example.org. Row 0 is blank for another reason, as a file address has no domain.
  const Strings domains{cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0)};
  EXPECT_EQ(domains, (Strings{"", "example.org", "", "other.net"}));
  EXPECT_EQ(cell(1, 1), "https://b.example.org/x");
  EXPECT_EQ(cell(2, 1), "https://www.example.org/y");
  EXPECT_EQ(cell(1, 2), "user of https://b.example.org/x");
  // Here the mask is a fixed "---", which unlike the asterisks in the save dialog does not tell
  // the password's length.
  EXPECT_EQ(cell(1, 3), "---");
  clickButton(&dialog, UserPwdListDialog::toggleId);
  EXPECT_EQ(cell(1, 3), "pw");
  clickButton(&dialog, UserPwdListDialog::toggleId);
  EXPECT_EQ(cell(1, 3), "---");

  // The context menu (recorded, not popped up) offers removal.
  std::vector<int> offered;
  // A real popup menu would wait for a user's choice and hold up the test, so the hook only
  // records the ids of the items offered.
  dialog.popupMenu = [&](wxWindow*, wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetId());
  };
  wxListEvent rightClick(wxEVT_LIST_ITEM_RIGHT_CLICK, UserPwdListDialog::listId);
  rightClick.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(rightClick);
  EXPECT_EQ(offered, std::vector<int>{UserPwdListDialog::removeId});

  // Rows 1 and 3 are b.example.org and other.net. They are not adjacent, so removal has to cope
  // with rows that move up: once row 1 is gone, the old row 3 is row 2.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(dialog.selectedRows(), (std::vector<long>{1, 3}));
  wxCommandEvent remove(wxEVT_MENU, UserPwdListDialog::removeId);
  wxString asked;
  long buttons = 0;
  wxTEST_DIALOG(dialog.GetEventHandler()->ProcessEvent(remove), wxExpectModal<MyMessage>(kResultNo));
  EXPECT_EQ(list->GetItemCount(), 4) << "No keeps them";
  // Selecting again keeps the second attempt independent of whether the selection survived the
  // answer No.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxTEST_DIALOG(dialog.GetEventHandler()->ProcessEvent(remove),
                wxExpectModal<MyMessage>(kResultYes, &asked, &buttons));
  EXPECT_EQ(asked, text("usrpwd.RemoveOK?"));
  EXPECT_EQ(buttons, kStyleYes | kStyleNo);
  EXPECT_EQ(list->GetItemCount(), 2);
  // The two unselected logins are left in the file as well as in the list, so the right rows were
  // deleted from both.
  EXPECT_EQ(sqlite("select url from userpwd order by url"),
            "file:///home/u/login.html\nhttps://www.example.org/y\n");

  // Locked: no menu; the close button ends the dialog with Cancel.
  store->changeMasterPwd("", "Quokka-77");
  // The dialog stays alive while its store is replaced, so its handlers must use the current store
  // and not one remembered from when the dialog was built.
  open();
  offered.clear();
  list->GetEventHandler()->ProcessEvent(rightClick);
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(runModal(dialog, [&] { clickButton(&dialog, kIdCancel); }), kResultCancel);
}

// A login of a local web site shows its whole address as the domain, not
// the tail of it that a name's last labels would give ("0.1:40101").
TEST_F(LoginDialogs, AnIpAddressIsItsOwnDomainInTheList) {
  // The cases are IPv4 with and without a port, a host name with a port, and a bracketed IPv6
  // address.
  for (const char* url : {"http://127.0.0.1:40101/login", "http://10.0.0.1/login",
                          "https://app.example.org:8443/in", "http://[::1]:8080/login"})
    ASSERT_TRUE(store->saveUserPwd(url, "u", "ann", "p", "pw"));
  UserPwdListDialog dialog(nullptr);
  wxListCtrl* list = dialog.loginList;
  ASSERT_EQ(list->GetItemCount(), 4);
  // Looking up the domain by address makes the checks independent of the row order. No two
  // addresses here share a domain, so no cell is blank as a repetition.
  std::map<wxString, wxString> domainOf;
  for (long row = 0; row < list->GetItemCount(); ++row)
    domainOf[list->GetItemText(row, 1)] = list->GetItemText(row, 0);
  EXPECT_EQ(domainOf["http://127.0.0.1:40101/login"], "127.0.0.1");
  EXPECT_EQ(domainOf["http://10.0.0.1/login"], "10.0.0.1");
  EXPECT_EQ(domainOf["https://app.example.org:8443/in"], "example.org");
  EXPECT_EQ(domainOf["http://[::1]:8080/login"], "[::1]");
}

TEST_F(LoginDialogs, SettingChangingAndRemovingTheMasterPasswordReenciphersEveryLogin) {
  for (const char* url : {"https://a.example.org/", "https://b.example.org/", "https://c.other.net/"})
    ASSERT_TRUE(store->saveUserPwd(url, "u", wxString("name at ") + url, "p", wxString("pw at ") + url));
  // Ordering by address puts the same login on the same line of every snapshot, which the
  // comparison row by row at the end depends on.
  const std::string values = "select user || '|' || pwd from userpwd order by url";
  // Taken before any master password exists; after its removal the values must come back to
  // exactly this text.
  const std::string byDefaultKey = sqlite(values);

  // First master password: two characters refused, three accepted; remembering switched on at OK.
  {
    UserPwdSettingsDialog dialog(nullptr);
    EXPECT_FALSE(dialog.changeButton->IsEnabled());
    EXPECT_FALSE(dialog.newPwdField->IsEnabled());
    wxString shown;
    const int result = runModal(dialog, [&] {
      tick(dialog.rememberCheck, true);
      // The mode follows from the check box: ticking it where no master password exists asks for a
      // first one. There is nothing to confirm then, so the current password field stays disabled.
      tick(dialog.masterPwdCheck, true);
      EXPECT_EQ(dialog.mode, kMasterPwdSet);
      EXPECT_TRUE(dialog.newPwdField->IsEnabled());
      // IsThisEnabled gives the field's own state, whatever its parent windows are, while
      // IsEnabled also depends on them.
      EXPECT_FALSE(dialog.currentPwdField->IsThisEnabled());
      // Both fields hold the same text, so the length is the only thing wrong and the message can
      // be checked exactly.
      dialog.newPwdField->SetValue("ab");
      dialog.repeatPwdField->SetValue("ab");
      wxTEST_DIALOG(clickButton(&dialog, kIdOk), wxExpectModal<MyMessage>(kResultOk, &shown));
      EXPECT_EQ(shown, text("s.pwd.lengthError"));
      EXPECT_TRUE(store->rememberPwds) << "the remember flag is stored at once";
      EXPECT_FALSE(store->hasMasterPwd());
      dialog.newPwdField->SetValue("abc");
      dialog.repeatPwdField->SetValue("abc");
      clickButton(&dialog, kIdOk);
    });
    EXPECT_EQ(result, kResultOk);
  }
  // The settings hold the MD5 of the password followed by the salt, in hex, and not the password
  // itself.
  EXPECT_EQ(sqlite("select value from settings where name='MasterPwdHashed'"),
            md5Hex("abc" + kSalt).utf8_string() + "\n");
  const std::string byFirst = sqlite(values);
  // The change below starts from a locked store, so the current password typed into the dialog
  // must be enough to unlock it.
  open();
  EXPECT_TRUE(store->isLocked());

  // Change: a wrong current password is told before the mismatch; twice
  // the change button goes back to no change.
  {
    UserPwdSettingsDialog dialog(nullptr);
    EXPECT_TRUE(dialog.changeButton->IsEnabled());
    EXPECT_TRUE(dialog.masterPwdCheck->GetValue());
    wxString shown;
    const int result = runModal(dialog, [&] {
      // Two clicks cancel out and leave the mode at keep. The third click below starts the change
      // that is carried out.
      clickButton(&dialog, UserPwdSettingsDialog::changeButtonId);
      clickButton(&dialog, UserPwdSettingsDialog::changeButtonId);
      EXPECT_EQ(dialog.mode, kMasterPwdKeep);
      EXPECT_FALSE(dialog.currentPwdField->IsThisEnabled());
      EXPECT_EQ(dialog.changeButton->GetLabel(), text("usrpwd.Chg"));
      clickButton(&dialog, UserPwdSettingsDialog::changeButtonId);
      EXPECT_EQ(dialog.changeButton->GetLabel(), text("usrpwd.NoChg"));
      // While a change is under way the check box is disabled, so a change and a removal cannot be
      // asked for together.
      EXPECT_FALSE(dialog.masterPwdCheck->IsEnabled());
      // Two things are wrong at once, "abd" for "abc" and "secont" for "second", which shows which
      // check comes first.
      dialog.currentPwdField->SetValue("abd");
      dialog.newPwdField->SetValue("second");
      dialog.repeatPwdField->SetValue("secont");
      wxTEST_DIALOG(clickButton(&dialog, kIdOk), wxExpectModal<MyMessage>(kResultOk, &shown));
      EXPECT_EQ(shown, text("s.pwd.curPwdError"));
      dialog.currentPwdField->SetValue("abc");
      wxTEST_DIALOG(clickButton(&dialog, kIdOk), wxExpectModal<MyMessage>(kResultOk, &shown));
      EXPECT_EQ(shown, text("s.pwd.dontMatch"));
      dialog.repeatPwdField->SetValue("second");
      clickButton(&dialog, kIdOk);
    });
    EXPECT_EQ(result, kResultOk);
  }
  const std::string bySecond = sqlite(values);
  EXPECT_FALSE(store->isLocked());
  wxString userId, user, pwdId, pwd;
  ASSERT_TRUE(store->getUserPwd("https://b.example.org/", userId, user, pwdId, pwd));
  EXPECT_EQ(pwd, "pw at https://b.example.org/");

  // Removal: the check box cleared and the right current password.
  {
    UserPwdSettingsDialog dialog(nullptr);
    const int result = runModal(dialog, [&] {
      // Clearing the box asks for removal, which needs the current password but no new one.
      tick(dialog.masterPwdCheck, false);
      EXPECT_EQ(dialog.mode, kMasterPwdRemove);
      EXPECT_FALSE(dialog.changeButton->IsEnabled());
      dialog.currentPwdField->SetValue("second");
      clickButton(&dialog, kIdOk);
    });
    EXPECT_EQ(result, kResultOk);
  }
  EXPECT_EQ(sqlite("select count(*) from settings where name='MasterPwdHashed'"), "0\n");
  const std::string byDefaultAgain = sqlite(values);
  // The same text under the same key gives the same ciphertext, so equal snapshots prove that
  // every login was deciphered and enciphered again without loss.
  EXPECT_EQ(byDefaultAgain, byDefaultKey) << "the default key again";
  // Every row's values changed at each step.
  auto lines = [](const std::string& text) {
    Strings out;
    // Empty pieces are skipped, so the newline at the end of the output does not count as a fourth
    // row.
    for (const wxString& line : wxSplit(wxString::FromUTF8(text), '\n'))
      if (!line.empty()) out.push_back(line);
    return out;
  };
  const Strings a = lines(byDefaultKey), b = lines(byFirst), c = lines(bySecond);
  // These must be fatal, as the loop below indexes all three lists up to 2.
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  ASSERT_EQ(c.size(), 3u);
  // Comparing row by row catches a single login left under the old key, which a comparison of the
  // whole snapshots would miss.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(a[i], b[i]) << i;
    EXPECT_NE(b[i], c[i]) << i;
    EXPECT_EQ(a[i].Find("name at"), wxNOT_FOUND) << "never in the clear";
  }
  UserPwdSettingsDialog after(nullptr);
  EXPECT_FALSE(after.changeButton->IsEnabled()) << "no master password any more";
  EXPECT_FALSE(after.masterPwdCheck->GetValue());
  EXPECT_TRUE(after.rememberCheck->GetValue());
}

TEST_F(LoginDialogs, SaveDialogOpensTheSettingsFromItsRememberLabel) {
  Strings userIds{"u"}, users{"ann"}, pwdIds{"p"}, pwds{"pw"};
  SaveUserPwdDialog dialog(nullptr, "https://example.org/", userIds, users, pwdIds, pwds);
  EXPECT_EQ(dialog.rememberLabel->GetLabel(), rememberPwdsStatusText());
  EXPECT_TRUE(dialog.rememberLabel->GetLabel().EndsWith(text("usrpwd.No")));
  // Answers the settings dialog in the user's place. SetValue sends no event, so the flag is
  // stored only if the OK handling reads the box itself.
  struct TickRemember : wxExpectModalBase<UserPwdSettingsDialog, TickRemember> {
    int OnInvoked(UserPwdSettingsDialog* settings) const override {
      settings->rememberCheck->SetValue(true);
      pressButton(settings, kIdOk);
      return logintest::endedWith(settings);
    }
  };
  const int result = runModal(dialog, [&] {
    wxTEST_DIALOG(clickLabel(&dialog, SaveUserPwdDialog::rememberLabelId), TickRemember());
    // The label is checked while the save dialog is still open, so it must be refreshed when the
    // settings dialog closes.
    EXPECT_TRUE(dialog.rememberLabel->GetLabel().EndsWith(text("usrpwd.Yes")));
    clickButton(&dialog, kIdCancel);
  });
  EXPECT_EQ(result, kResultCancel);
  // Cancelling the save dialog drops the login but does not undo the setting, which the inner
  // dialog's OK had already stored.
  EXPECT_TRUE(store->rememberPwds);
  EXPECT_EQ(sqlite("select count(*) from userpwd"), "0\n") << "cancelled: nothing saved";
}

}  // namespace
