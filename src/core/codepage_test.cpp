#include "core/codepage.h"

#include <gtest/gtest.h>

#include <locale.h>

// Runs the body with the calling thread in the given locale.
template <typename F>
static void inLocale(const char* name, F body) {
  locale_t loc = newlocale(LC_CTYPE_MASK, name, locale_t(0));
  ASSERT_NE(loc, locale_t(0)) << name;
  locale_t old = uselocale(loc);
  body();
  uselocale(old);
  freelocale(loc);
}

TEST(CodePage, ReplacesWhatTheCharsetCannotHold) {
  inLocale("C.UTF-8", [] {
    EXPECT_EQ(decodeSystemCodePage("caf\xC3\xA9"), wxString(L"caf\u00E9"));
    EXPECT_EQ(decodeSystemCodePage("a\xFF"
                                   "b\xC3"),
              wxString(L"a\uFFFDb\uFFFD"));
    EXPECT_EQ(encodeSystemCodePage(L"caf\u00E9"), "caf\xC3\xA9");
  });
  inLocale("C", [] {
    EXPECT_EQ(decodeSystemCodePage(std::string("ab\0c", 4)), wxString(L"ab\0c", 4));
    EXPECT_EQ(encodeSystemCodePage(L"a\u4E2Db"), "a?b");
  });
}
