#include "core/textformat.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"

namespace {

TEST(FormatText, FillsPlaceholdersOfTheirKind) {
  struct Case {
    const wchar_t* format;
    const wchar_t* expected;
  } cases[] = {
      // The node properties text: id, two times, size, modified text.
      {L"Node %ld\nCreated %s\nChanged %s\n%d bytes\n%s",
       L"Node 42\nCreated 2024-01-02 03:04:05\nChanged -\n1234 bytes\nyes"},
      {L"%1$5d|%1$-5d|%1$05d|%1$+d|%1$x|%1$X|%1$o|%1$u", L"   42|42   |00042|+42|2a|2A|52|42"},
      {L"[%2$21s][%3$-4s][%2$.3s]", L"[  2024-01-02 03:04:05][-   ][202]"},
      {L"%hu %lld %zd %lu", L"42 %lld %zd 1234"},  // integer placeholders given a text: kept as they stand
      {L"100%% of %s", L"100% of 42"},             // an integer under %s in decimal
      {L"%2$s before %1$d", L"2024-01-02 03:04:05 before 42"},
      {L"%s %s %s %s %s %s", L"42 2024-01-02 03:04:05 - 1234 yes %s"},  // one more than given
      {L"%n%p%f%*d%.*s%", L"%n%p%f%*d%.*s%"},                           // never read, copied
      {L"%99999d|%1001s", L"%99999d|%1001s"},                           // widths above the limit
      {L"%c%c", L"*%c"},                                                // a text is no character
      {L"Grüße %s", L"Grüße 42"},
      {L"%", L"%"},
      {L"%5", L"%5"},
      {L"%é", L"%é"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatText(c.format, {42, "2024-01-02 03:04:05", "-", 1234, "yes"}), wxString(c.expected))
        << wxString(c.format);
}

TEST(FormatText, WrongKindsAndMissingArgumentsAreNeverRead) {
  // A translated text that swapped its placeholders: each stays as written
  // where its argument does not fit, and the others still line up.
  EXPECT_EQ(formatText("%s bytes in node %d", {42L, "x"}), "42 bytes in node %d");
  EXPECT_EQ(formatText("%d %d", {}), "%d %d");
  EXPECT_EQ(formatText("%3$s", {1, 2}), "%3$s");
  EXPECT_EQ(formatText("%0$s", {1}), "%0$s");
  EXPECT_EQ(formatText("%d", {-5}), "-5");
  EXPECT_EQ(formatText("%u", {-1}), "18446744073709551615");
  EXPECT_EQ(formatText("%c", {0x65E5}), wxString(L"日"));
  EXPECT_EQ(formatText("%c", {0xD800}), "%c");
}

TEST(FormatText, FormatsOfTheTextTable) {
  IniPropSimple texts("");
  texts.set("s.NodeProperties2", "Address: %s\n");
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &texts};
  EXPECT_EQ(formatConstant("s.NodeProperties2", {"http://example.org/"}), "Address: http://example.org/\n");
  EXPECT_EQ(formatConstant("s.Missing", {1}), "");
}

}  // namespace

namespace {

// An address or label from the text table takes its one text by replacement:
// a printf-style reading would take "%20s" of an address for a padded text.
TEST(FillTextPlaceholder, ReplacesOnlyTheTextPlaceholder) {
  struct Case {
    const char* format;
    const char* value;
    const char* expected;
  } cases[] = {
      {"https://example.org/q?a%20search&v=%s", "1.0", "https://example.org/q?a%20search&v=1.0"},
      {"https://example.org/%2Fsub%20s/%d?v=%s", "%s%d", "https://example.org/%2Fsub%20s/%d?v=%s%d"},
      {"&Check for updates (last check: %s)", "2016-03-05", "&Check for updates (last check: 2016-03-05)"},
      {"no placeholder", "x", "no placeholder"},
      {"%s and %s", "a", "a and a"},
      {"%", "x", "%"},
      {"", "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fillTextPlaceholder(c.format, c.value), c.expected) << c.format;
}

}  // namespace
