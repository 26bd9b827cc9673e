#include "ui/model/passwordrules.h"

#include <gtest/gtest.h>

namespace {

// MD5("abc"), RFC 1321's test vector: the check value of "ab" in a document
// whose GUID is "c".
const char* const kCheckOfAbWithDbidC = "900150983cd24fb0d6963f7d28e17f72";

TEST(PasswordMatches, DigestOfEntryFollowedByDbid) {
  EXPECT_TRUE(passwordMatches("ab", "c", kCheckOfAbWithDbidC));
  EXPECT_TRUE(passwordMatches("", "abc", kCheckOfAbWithDbidC));
  EXPECT_FALSE(passwordMatches("ab", "d", kCheckOfAbWithDbidC));  // same password, other document
  EXPECT_FALSE(passwordMatches("ab", "c", wxString(kCheckOfAbWithDbidC).Upper()));
  EXPECT_FALSE(passwordMatches("ab", "c", wxString(kCheckOfAbWithDbidC) + " "));
  EXPECT_FALSE(passwordMatches("", "", ""));
}

TEST(JudgePasswordEntries, DecisionTable) {
  using O = PasswordOutcome;
  const struct {
    int mode;
    const char* current;
    const char* password;
    const char* confirm;
    bool currentOk;
    O outcome;
  } cases[] = {
      {0, "", "ab", "ab", false, O::LengthError},
      {0, "", "abc", "abc", false, O::Accept},
      {0, "", "abc", "abd", false, O::DontMatch},
      {0, "", "", "", false, O::LengthError},
      {1, "x", "abc", "abc", false, O::CurrentWrong},
      {1, "x", "", "", false, O::CurrentWrong},
      {1, "ok", "ab", "ab", true, O::LengthError},
      {1, "ok", "abcd", "abce", true, O::DontMatch},
      {1, "ok", "abcd", "abcd", true, O::Accept},
      {1, "ok", "", "abc", true, O::LengthError},
      {1, "ok", "", "", true, O::AskRemove},
      {2, "", "secret", "", true, O::Accept},
      {2, "", "x", "", true, O::Accept},  // no length rule when opening
      {2, "", "secret", "", false, O::PasswordWrong},
  };
  for (const auto& c : cases) {
    PasswordEntries e{c.current, c.password, c.confirm};
    EXPECT_EQ(judgePasswordEntries(c.mode, e, c.currentOk), c.outcome)
        << "mode " << c.mode << " '" << c.password << "' '" << c.confirm << "'";
  }
}

TEST(JudgePasswordEntries, LengthCountsCharactersNotBytes) {
  PasswordEntries e{"", wxString::FromUTF8("\xc3\xa9\xc3\xa9\xc3\xa9"),
                    wxString::FromUTF8("\xc3\xa9\xc3\xa9\xc3\xa9")};
  EXPECT_EQ(judgePasswordEntries(kPasswordNew, e, false), PasswordOutcome::Accept);
  e.password = e.confirm = wxString::FromUTF8("\xc3\xa9\xc3\xa9");  // 4 bytes, 2 characters
  EXPECT_EQ(judgePasswordEntries(kPasswordNew, e, false), PasswordOutcome::LengthError);
}

TEST(PasswordKeys, HeadingsAndMessages) {
  EXPECT_EQ(passwordHeadingKey(0), "s.pwd.new");
  EXPECT_EQ(passwordHeadingKey(1), "s.pwd.change");
  EXPECT_EQ(passwordHeadingKey(2), "s.pwd.open");
  EXPECT_EQ(passwordOutcomeMessageKey(PasswordOutcome::CurrentWrong), "s.pwd.curPwdError");
  EXPECT_EQ(passwordOutcomeMessageKey(PasswordOutcome::PasswordWrong), "s.pwd.passwordError");
  EXPECT_TRUE(passwordOutcomeMessageKey(PasswordOutcome::Accept).empty());
}

}  // namespace
