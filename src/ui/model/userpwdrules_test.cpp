// The saved-login dialogs' decisions as tables: the stored login put into a
// captured form, the hidden forms of passwords, the list's domain column,
// the settings dialog's field states and the outcome of its OK.
#include "ui/model/userpwdrules.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "core/scopedglobal.h"

namespace {

using Strings = std::vector<wxString>;

// Covers the question whether a stored login is wanted and then its placement, where the field
// ids, not the empty values, decide the position.
TEST(UserPwdRules, StoredLoginFillsTheFormsEmptyFirstValues) {
  EXPECT_TRUE(wantsKnownLogin({"", "x"}, {"p"}));
  EXPECT_TRUE(wantsKnownLogin({"ann"}, {""}));
  // An empty user list says nothing by itself; the empty first password is enough for true.
  EXPECT_TRUE(wantsKnownLogin({}, {""}));
  EXPECT_FALSE(wantsKnownLogin({"ann"}, {"p"}));
  EXPECT_FALSE(wantsKnownLogin({}, {}));
  EXPECT_FALSE(wantsKnownLogin({"ann", ""}, {"p", ""})) << "only the first values count";

  // "login" and "pin" both stand at index 1, so the values at index 0 must stay empty although
  // they are empty too.
  const Strings userIds{"*q", "login"}, pwdIds{"*pass", "pin"};
  Strings users{"", ""}, pwds{"", ""};
  EXPECT_TRUE(placeKnownLogin(userIds, users, pwdIds, pwds, "login", "ann", "pin", "1234"));
  EXPECT_EQ(users, (Strings{"", "ann"}));
  EXPECT_EQ(pwds, (Strings{"", "1234"}));

  // New lists, because the call above has already filled the first pair.
  Strings otherUsers{"", ""}, otherPwds{"", ""};
  // The user field is found but the password field is not; the user name must not be written on
  // its own.
  EXPECT_FALSE(placeKnownLogin(userIds, otherUsers, pwdIds, otherPwds, "login", "ann", "*gone", "1234"))
      << "a stored password field the page lacks";
  // With no password ids the search ends at once, which counts as not found.
  EXPECT_FALSE(placeKnownLogin(userIds, otherUsers, {}, otherPwds, "login", "ann", "pin", "1234"));
  EXPECT_EQ(otherUsers, (Strings{"", ""})) << "lists left alone";
}

TEST(UserPwdRules, PasswordsHiddenAndDomainsShownOnce) {
  // The euro sign is three bytes in UTF-8, so the text has eight bytes but six characters, and six
  // stars are expected.
  EXPECT_EQ(maskedPassword(wxString::FromUTF8("s3cr€t")), "******");
  EXPECT_EQ(maskedPassword(""), "");
  // Just the row directly before is compared: the third row is blanked, while the last shows
  // "example.org" again because "other.net" stands between.
  EXPECT_EQ(shownDomains({"", "example.org", "example.org", "other.net", "example.org"}),
            (Strings{"", "example.org", "", "other.net", "example.org"}));

  IniPropSimple texts("");
  texts.set("usrpwd.RememberPwds", "Remember");
  texts.set("usrpwd.Yes", "on");
  texts.set("usrpwd.No", "off");
  // Declared after `texts`, so it is destroyed before the table whose address it was given. The
  // status texts below are looked up through constantsIni.
  ScopedGlobal<IniPropSimple*> swap(constantsIni, &texts);
  EXPECT_EQ(rememberStatusText(true), "Remember: on");
  EXPECT_EQ(rememberStatusText(false), "Remember: off");
}

// The dialog's steps from its start, as a table: each row is the fields
// after the step.
TEST(UserPwdRules, SettingsDialogFieldStates) {
  enum Step { build, change, check, uncheck };
  const struct {
    const char* name;
    bool hadMaster;
    // Each list begins with build, since the later steps work on the state before them; the
    // expected fields are those after the last step.
    std::vector<Step> steps;
    int mode;
    // The rows fill these by position, so a change of order here has to be made in every row as
    // well.
    bool panel, current, fresh, repeat, changeButton, masterCheck;
    const char* changeKey;
    UserPwdFields::Focus focus;
  } cases[] = {
      {"no master: start",
       false,
       {build},
       0,
       false,
       false,
       false,
       false,
       false,
       true,
       "usrpwd.Chg",
       UserPwdFields::noFocus},
      {"master: start",
       true,
       {build},
       0,
       false,
       false,
       false,
       false,
       true,
       true,
       "usrpwd.Chg",
       UserPwdFields::noFocus},
      {"first master password",
       false,
       {build, check},
       2,
       true,
       false,
       true,
       true,
       false,
       true,
       "usrpwd.Chg",
       UserPwdFields::newFocus},
      {"set and cleared again",
       false,
       {build, check, uncheck},
       0,
       false,
       false,
       false,
       false,
       false,
       true,
       "usrpwd.Chg",
       UserPwdFields::noFocus},
      {"change",
       true,
       {build, change},
       1,
       true,
       true,
       true,
       true,
       true,
       false,
       "usrpwd.NoChg",
       UserPwdFields::currentFocus},
      {"change twice",
       true,
       {build, change, change},
       0,
       false,
       false,
       false,
       false,
       true,
       true,
       "usrpwd.Chg",
       UserPwdFields::noFocus},
      {"remove",
       true,
       {build, uncheck},
       3,
       true,
       true,
       false,
       false,
       false,
       true,
       "usrpwd.Chg",
       UserPwdFields::currentFocus},
      {"remove then keep",
       true,
       {build, uncheck, check},
       0,
       false,
       false,
       false,
       false,
       true,
       true,
       "usrpwd.Chg",
       UserPwdFields::noFocus},
  };
  for (const auto& c : cases) {
    UserPwdFields f;
    for (Step step : c.steps) {
      if (step == build) f = initialUserPwdFields(c.hadMaster);
      if (step == change) f = afterChangeClicked(f);
      // Both steps share one function and differ in the flag. hadMaster stays that of the row, as
      // ticking the box does not itself create a master password.
      if (step == check || step == uncheck) f = afterMasterPwdChecked(f, step == check, c.hadMaster);
    }
    EXPECT_EQ(f.mode, c.mode) << c.name;
    EXPECT_EQ(f.panel, c.panel) << c.name;
    EXPECT_EQ(f.current, c.current) << c.name;
    EXPECT_EQ(f.fresh, c.fresh) << c.name;
    EXPECT_EQ(f.repeat, c.repeat) << c.name;
    EXPECT_EQ(f.changeButton, c.changeButton) << c.name;
    EXPECT_EQ(f.masterCheck, c.masterCheck) << c.name;
    // The key is a C string, so its text is compared; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(f.changeKey, c.changeKey) << c.name;
    EXPECT_EQ(f.focus, c.focus) << c.name;
  }
}

// The rows fix the order of the checks. With a wrong current password, "abcd" against "abce" still
// reports the current password; once that matches, the mismatch is reported, and length comes
// last. In keep mode three unrelated entries are accepted without a change.
TEST(UserPwdRules, SettingsDialogOkOutcomes) {
  const struct {
    int mode;
    const char *current, *fresh, *repeat;
    // Handed in ready-made, so no hash is computed here. The rows that set a first password leave
    // it false, which must not matter in that mode.
    bool currentMatches;
    const char* error;  // null: accepted
    bool change;
    // Empty in the rows with an error, so a refused entry hands no password on. On success an
    // empty old password goes with a first one, and an empty new password with a removal.
    const char *oldPwd, *newPwd;
  } cases[] = {
      {kMasterPwdKeep, "x", "y", "z", false, nullptr, false, "", ""},
      {kMasterPwdSet, "", "ab", "ab", false, "s.pwd.lengthError", false, "", ""},
      {kMasterPwdSet, "", "abc", "abc", false, nullptr, true, "", "abc"},
      {kMasterPwdSet, "", "abc", "abd", false, "s.pwd.dontMatch", false, "", ""},
      {kMasterPwdSet, "", "ab", "abc", false, "s.pwd.dontMatch", false, "", ""},  // mismatch before length
      {kMasterPwdSet, "", "€€€", "€€€", false, nullptr, true, "", "€€€"},         // characters, not bytes
      {kMasterPwdChange, "wrong", "abcd", "abce", false, "s.pwd.curPwdError", false, "", ""},
      {kMasterPwdChange, "wrong", "ab", "ab", false, "s.pwd.curPwdError", false, "", ""},
      {kMasterPwdChange, "old", "abcd", "abce", true, "s.pwd.dontMatch", false, "", ""},
      {kMasterPwdChange, "old", "ab", "ab", true, "s.pwd.lengthError", false, "", ""},
      {kMasterPwdChange, "old", "abc", "abc", true, nullptr, true, "old", "abc"},
      {kMasterPwdRemove, "old", "", "", true, nullptr, true, "old", ""},
      {kMasterPwdRemove, "bad", "", "", false, "s.pwd.curPwdError", false, "", ""},
  };
  for (const auto& c : cases) {
    // Decoding from UTF-8 makes "€€€" three characters instead of nine bytes. Three is accepted
    // and two, as in "ab", is too short, so the rows bracket the minimum length.
    const MasterPwdOutcome out =
        judgeMasterPwdEntries(c.mode, wxString::FromUTF8(c.current), wxString::FromUTF8(c.fresh),
                              wxString::FromUTF8(c.repeat), c.currentMatches);
    // Names the failing row by mode and entries, as the rows have no name of their own.
    const std::string label = std::to_string(c.mode) + " " + c.current + " " + c.fresh + "/" + c.repeat;
    // A null error means accepted and is checked as a pointer; otherwise the key's text is
    // compared.
    if (c.error)
      EXPECT_STREQ(out.errorKey, c.error) << label;
    else
      EXPECT_EQ(out.errorKey, nullptr) << label;
    EXPECT_EQ(out.change, c.change) << label;
    EXPECT_EQ(out.oldPwd, wxString::FromUTF8(c.oldPwd)) << label;
    EXPECT_EQ(out.newPwd, wxString::FromUTF8(c.newPwd)) << label;
  }
}

}  // namespace
