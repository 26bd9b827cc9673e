// The printed page from "printPage", the page information of a shown page
// and the web search engines of an ini file.
#include "page/model/pageservices.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "testsupport/scratchfolder.h"

namespace {

TEST(PageSetup, MillimetresBecomeInchesAndBadSettingsTheDefault) {
  // The expected lengths are written as the same divisions the code makes, so the comparison does
  // not suffer from decimals rounded by hand.
  const PrintPageSetup a4{210 / 25.4, 297 / 25.4, 0.5, 0.5, 0.5, 0.5};
  struct Case {
    // Rows expecting a4 each break one rule, and most of them differ from a valid setting in a
    // single value.
    const char* setting;
    PrintPageSetup expected;
  } cases[] = {
      {"11,148,210,10,25,5,40", {148 / 25.4, 210 / 25.4, 10 / 25.4, 25 / 25.4, 5 / 25.4, 40 / 25.4}},
      {"11, 210, 148, 0, 0, 0, 0", {210 / 25.4, 148 / 25.4, 0, 0, 0, 0}},  // landscape, blanks
      {"9,210,297,20,20,20,20,99", {210 / 25.4, 297 / 25.4, 20 / 25.4, 20 / 25.4, 20 / 25.4, 20 / 25.4}},
      {"", a4},
      {"9,210,297,20,20,20", a4},       // six values: never read beyond them
      {"9,210,297,20,,20,20", a4},      // an empty value
      {"9,210,297,20,x,20,20", a4},     // not a number
      {"9,210,297,20,20mm,20,20", a4},  // not a whole number
      {"9,210,297,-5,20,20,20", a4},    // a negative margin
      {"9,100,297,60,40,20,20", a4},    // no room between the side margins
      {"9,0,0,0,0,0,0", a4},            // no paper
  };
  for (const Case& c : cases) {
    // Names the setting in each failure message, since the six checks below look alike for every
    // row.
    SCOPED_TRACE(c.setting);
    PrintPageSetup got = pageSetupFromSetting(c.setting);
    // Each length is compared separately, so a swap of two margins shows up; the first row has
    // four different margins for that reason.
    EXPECT_DOUBLE_EQ(got.width, c.expected.width);
    EXPECT_DOUBLE_EQ(got.height, c.expected.height);
    EXPECT_DOUBLE_EQ(got.left, c.expected.left);
    EXPECT_DOUBLE_EQ(got.right, c.expected.right);
    EXPECT_DOUBLE_EQ(got.top, c.expected.top);
    EXPECT_DOUBLE_EQ(got.bottom, c.expected.bottom);
  }
}

// The rows cover both branches and the fallback. "\n  Example\nDomain" loses its line feeds first
// and then its leading blanks, giving "ExampleDomain"; " \n " has nothing left and falls back to
// the address. Blanks at the end stay, as "Tabbed " shows.
TEST(PageInfo, LocalPagesGiveTheirPathWebPagesTheirTitle) {
  // The final '/' matters: it keeps port 23456 from matching port 2345, and it becomes the first
  // character of the local path.
  const wxString base = "http://localhost:2345/";
  struct Case {
    const char* uri;
    const char* title;
    const char* expectedTitle;
    const char* expectedAddress;
  } cases[] = {
      {"http://localhost:2345/app/webhistory?offset=0&dbid=1", "History", "/app/webhistory?offset=0&dbid=1",
       "/app/webhistory?offset=0&dbid=1"},
      {"http://localhost:2345/", "", "/", "/"},
      {"https://example.org/a", "\n  Example\nDomain", "ExampleDomain", "https://example.org/a"},
      {"https://example.org/a", "\t Tabbed ", "Tabbed ", "https://example.org/a"},
      {"https://example.org/untitled", "", "https://example.org/untitled", "https://example.org/untitled"},
      {"https://example.org/blank", " \n ", "https://example.org/blank", "https://example.org/blank"},
      {"http://localhost:23456/x", "Other port", "Other port", "http://localhost:23456/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    PageInfo info = pageInfoFor(wxString::FromUTF8(c.uri), base, wxString::FromUTF8(c.title));
    EXPECT_EQ(info.title, wxString::FromUTF8(c.expectedTitle));
    EXPECT_EQ(info.address, wxString::FromUTF8(c.expectedAddress));
  }
}

// A gap in the numbers ends the reading, while an unusable value does not; the two ini files test
// these separately. The plain "searchtext" in the first file has no number and is never asked for.
TEST(SearchEngines, ReadUpToTheFirstMissingNumber) {
  ScratchFolder folder("engines");
  folder.write("settings.ini",
               "searchtext=http://search.example/?q=%s\n"
               "searchtext2=Wiki,https://wiki.example/w?search=%s&go=Go\n"
               "searchtext3=Maps,https://maps.example/?q=%s\n"
               "searchtext5=Late,https://late.example/?q=%s\n");
  // The file has to be written before this line, which is given its path.
  IniPropSimple settings(wxString::FromUTF8(folder.file("settings.ini")));
  std::vector<int> ids;
  std::vector<wxString> names, addresses;
  readSearchEngines(settings, ids, names, &addresses);
  EXPECT_EQ(ids, (std::vector<int>{2, 3})) << "5 is after the missing 4";
  EXPECT_EQ(names, (std::vector<wxString>{"Wiki", "Maps"}));
  // The addresses come back untouched, with "%s" and any '&' still in them, and in the same order
  // as names.
  EXPECT_EQ(addresses,
            (std::vector<wxString>{"https://wiki.example/w?search=%s&go=Go", "https://maps.example/?q=%s"}));

  // Without the addresses; a value without a comma (or empty) is skipped, not the end.
  folder.write("more.ini",
               "searchtext2=NoComma\nsearchtext3=\nsearchtext4=,https://nameless.example/?q=%s\n"
               "searchtext5=A,b,c\n");
  IniPropSimple more(wxString::FromUTF8(folder.file("more.ini")));
  // readSearchEngines appends and never clears, so entries of the first file would otherwise still
  // be in the lists.
  ids.clear();
  names.clear();
  readSearchEngines(more, ids, names, nullptr);
  // Number 2 has no comma and 3 is empty, so both are passed over, yet 4 and 5 are still reached.
  EXPECT_EQ(ids, (std::vector<int>{4, 5}));
  // A value that begins with a comma counts as an engine with an empty name.
  EXPECT_EQ(names, (std::vector<wxString>{"", "A"}));

  IniPropSimple none("");
  // Only ids is emptied and checked here; names still holds the two entries from before.
  ids.clear();
  readSearchEngines(none, ids, names, nullptr);
  EXPECT_TRUE(ids.empty());
}

}  // namespace
