#include "ui/dialogs/passworddialog.h"

#include "core/crypt.h"
#include "store/database.h"
#include "testsupport/window/messagebox.h"

namespace {

using guitest::runModal;

// A new document protected with "secret" (its check value made the way the
// document format makes it: md5Hex of the password followed by the GUID).
class PasswordDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {"s.pwd.lengthError", "s.pwd.dontMatch", "s.pwd.curPwdError",
                            "s.pwd.passwordError", "s.pwd.remove", "s.pwd.new", "s.pwd.change", "s.pwd.open"})
      stores.texts.set(key, wxString("text of ") + key);
    stores.texts.set("s.Title", "Quenvel");
    document.initNew();
    document.setProjectAttr(Key::pwd, md5Hex("secret" + document.dbid()));
  }
  // Types the entries into the fields the mode has.
  void fill(PasswordDialog& d, const char* current, const char* password, const char* confirm) {
    if (d.currentField) d.currentField->ChangeValue(current);
    d.newField->ChangeValue(password);
    if (d.confirmField) d.confirmField->ChangeValue(confirm);
  }
  guitest::ScopedStores stores;
  Database document{nullptr};
};

TEST_F(PasswordDialogTest, FieldsOfEachMode) {
  const struct {
    int mode;
    bool current, confirm;
    const char* heading;
  } cases[] = {{0, false, true, "text of s.pwd.new"},
               {1, true, true, "text of s.pwd.change"},
               {2, false, false, "text of s.pwd.open"}};
  for (const auto& c : cases) {
    PasswordDialog d(nullptr, c.mode, &document);
    EXPECT_EQ(d.currentField != nullptr, c.current);
    EXPECT_EQ(d.confirmField != nullptr, c.confirm);
    EXPECT_TRUE(d.newField->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(d.newField->GetId(), 0);
    EXPECT_NE(d.FindWindowByLabel(c.heading), nullptr) << c.mode;
    EXPECT_EQ(d.GetTitle(), "Quenvel");
  }
}

TEST_F(PasswordDialogTest, NewPasswordRules) {
  PasswordDialog d(nullptr, kPasswordNew, &document);
  wxString shown;
  int result = runModal(d, [&] {
    fill(d, "", "ab", "ab");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(4, &shown));
    EXPECT_EQ(shown, "text of s.pwd.lengthError");
    EXPECT_TRUE(d.IsModal());
    fill(d, "", "abcd", "abce");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(4, &shown));
    EXPECT_EQ(shown, "text of s.pwd.dontMatch");
    EXPECT_EQ(d.newField->GetValue(), "");
    EXPECT_EQ(d.confirmField->GetValue(), "");
    fill(d, "", "abc", "abc");
    guitest::clickButton(&d, 5100);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(d.getPassword(), "abc");
}

TEST_F(PasswordDialogTest, ChangeChecksTheCurrentPasswordFirst) {
  PasswordDialog d(nullptr, kPasswordChange, &document);
  wxString shown;
  int result = runModal(d, [&] {
    fill(d, "wrong", "abcd", "abcd");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(4, &shown));
    EXPECT_EQ(shown, "text of s.pwd.curPwdError");
    fill(d, "secret", "", "abc");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(4, &shown));
    EXPECT_EQ(shown, "text of s.pwd.lengthError");
    fill(d, "secret", "newpass", "newpass");
    guitest::clickButton(&d, 5100);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(d.getPassword(), "newpass");
}

TEST_F(PasswordDialogTest, ChangeWithBothNewFieldsEmptyAsksToRemove) {
  PasswordDialog d(nullptr, kPasswordChange, &document);
  wxString shown;
  long buttons = 0;
  int result = runModal(d, [&] {
    fill(d, "secret", "", "");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(8, &shown, &buttons));
    EXPECT_EQ(shown, "text of s.pwd.remove");
    EXPECT_EQ(buttons, kStyleYes | kStyleNo);
    EXPECT_TRUE(d.IsModal()) << "No leaves the dialog open";
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(2));
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(d.getPassword(), "");
}

TEST_F(PasswordDialogTest, OpenAcceptsOnlyTheDocumentsPassword) {
  PasswordDialog d(nullptr, kPasswordOpen, &document);
  wxString shown;
  int result = runModal(d, [&] {
    fill(d, "", "Secret", "");
    wxTEST_DIALOG(guitest::clickButton(&d, 5100), wxExpectModal<MyMessage>(4, &shown));
    EXPECT_EQ(shown, "text of s.pwd.passwordError");
    EXPECT_EQ(d.newField->GetValue(), "");
    fill(d, "", "secret", "");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, 0);  // Enter in the password field submits
    enter.SetEventObject(d.newField);
    d.newField->GetEventHandler()->ProcessEvent(enter);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(d.getPassword(), "secret");
}

TEST_F(PasswordDialogTest, SamePasswordInAnotherDocumentDoesNotMatch) {
  Database other{nullptr};
  other.initNew();
  other.setProjectAttr(Key::pwd, md5Hex("secret" + other.dbid()));
  PasswordDialog here(nullptr, kPasswordOpen, &document), there(nullptr, kPasswordOpen, &other);
  EXPECT_TRUE(here.checkPassword("secret"));
  EXPECT_TRUE(there.checkPassword("secret"));
  EXPECT_NE(document.getProjectAttr(Key::pwd), other.getProjectAttr(Key::pwd));
  other.setProjectAttr(Key::pwd, document.getProjectAttr(Key::pwd));
  EXPECT_FALSE(there.checkPassword("secret"));
}

TEST_F(PasswordDialogTest, EnterMovesThroughTheFieldsOfModeZero) {
  PasswordDialog d(nullptr, kPasswordNew, &document);
  int result = runModal(d, [&] {
    EXPECT_EQ(wxWindow::FindFocus(), d.newField);
    fill(d, "", "abc", "");
    guitest::typeKey(d.newField, WXK_RETURN);
    EXPECT_EQ(wxWindow::FindFocus(), d.confirmField);
    EXPECT_TRUE(d.IsModal());
    d.confirmField->ChangeValue("abc");
    guitest::typeKey(d.confirmField, WXK_RETURN);
  });
  EXPECT_EQ(result, 4);
}

TEST_F(PasswordDialogTest, CancelAndCloseBoxEndWithCancel) {
  PasswordDialog a(nullptr, kPasswordOpen, &document);
  EXPECT_EQ(runModal(a, [&] { guitest::clickButton(&a, 5101); }), 16);
  PasswordDialog b(nullptr, kPasswordOpen, &document);
  EXPECT_EQ(runModal(b, [&] { b.Close(); }), 16);
}

}  // namespace
