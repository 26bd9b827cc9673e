#include "app/model/toolcommands.h"

#include <gtest/gtest.h>

#include <wx/tokenzr.h>

#include "testsupport/command.h"
#include "testsupport/timezone.h"

namespace {

TEST(ToolCommandsTest, LayoutResetSizesAndTheGroupsBarOrientation) {
  struct Row {
    int w, h, width, height;
  } const rows[] = {{900, 600, 297, 280}, {901, 601, 297, 280}, {10, 30, 0, -5}, {0, 0, -3, -20}};
  for (const Row& r : rows) {
    Tools::PaneSize size = Tools::resetLayoutBestSize(r.w, r.h);
    EXPECT_EQ(size.width, r.width) << r.w;
    EXPECT_EQ(size.height, r.height) << r.h;
  }
  EXPECT_EQ(Tools::toggledGroupLayout(0), 1);
  EXPECT_EQ(Tools::toggledGroupLayout(1), 0);
  EXPECT_EQ(Tools::toggledGroupLayout(7), 0) << "anything but 0 counts as horizontal";
  EXPECT_EQ(Tools::toggledGroupLayout(Tools::toggledGroupLayout(0)), 0);

  EXPECT_EQ(Tools::windowListIndex(1313), size_t(0));
  EXPECT_EQ(Tools::windowListIndex(1412), size_t(99));
  EXPECT_FALSE(Tools::windowListIndex(1312));
  EXPECT_FALSE(Tools::windowListIndex(1413));
}

// Values go in as text: a "%" sequence in a value, or any but "%s" and "%%"
// in the format, is written as it stands, and a format with more "%s" than
// values gets empty texts rather than reading past them.
TEST(ToolCommandsTest, FormatsAreFilledAsText) {
  struct Row {
    const char* format;
    std::vector<wxString> values;
    const char* filled;
  } const rows[] = {
      {"https://h/update?version=%s", {"0.1"}, "https://h/update?version=0.1"},
      {"a %s b %s c", {"1", "2"}, "a 1 b 2 c"},
      {"%s%s", {"%s", "%n%x"}, "%s%n%x"},
      {"100%% %d %n %s", {"x"}, "100% %d %n x"},
      {"%s and %s", {"one"}, "one and "},
      {"trailing %", {}, "trailing %"},
      {"no placeholder", {"x"}, "no placeholder"},
      {"\xC3\xA9t\xC3\xA9 %s", {wxString::FromUTF8("\xE2\x82\xAC")}, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Tools::fillFormat(wxString::FromUTF8(r.format), r.values).utf8_string(), r.filled) << r.format;
  EXPECT_EQ(Tools::updatePageAddress("http://localhost:8/upd/%s", "0.1"), "http://localhost:8/upd/0.1");
}

// The day of the check is the local day, whatever the time of day, in
// zones either side of UTC.
TEST(ToolCommandsTest, UpdateCheckDayIsTodaysLocalDate) {
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Adak"}) {
    ScopedTimeZone tz(zone);
    wxDateTime late(31, wxDateTime::Dec, 2025, 23, 59, 59);
    EXPECT_EQ(Tools::updateCheckDay("%Y-%m-%d", late), "2025-12-31") << zone;
    wxDateTime early(1, wxDateTime::Jan, 2026, 0, 0, 1);
    EXPECT_EQ(Tools::updateCheckDay("%d.%m.%Y %H:%M", early), "01.01.2026 00:00") << zone;
  }
}

TEST(ToolCommandsTest, BuildDateOfTheCompilerDate) {
  struct Row {
    const char* in;
    const char* out;
  } const rows[] = {{"Dec 16 2026", "2026-12-16"},
                    {"Jan  5 2027", "2027-01-05"},
                    {"Feb 29 2028", "2028-02-29"},
                    {"Foo 16 2026", ""},
                    {"Dec 16 26", ""},
                    {"", ""},
                    {"Dec 00 2026", ""}};
  for (const Row& r : rows) EXPECT_EQ(Tools::isoDateOfCompilerDate(r.in), r.out) << r.in;
  EXPECT_FALSE(Tools::buildDate().empty());
  EXPECT_TRUE(wxDateTime().ParseISODate(Tools::buildDate())) << Tools::buildDate();
}

// The about text: the fixed lines, in order, with the values of the build
// (the version is the project's, from its CMake project line).
TEST(ToolCommandsTest, AboutTextNamesTheVersionsInOrder) {
  const wxString text = Tools::aboutText({"wxWidgets 3.2.2", "3.40.1", "2.50.6", "2.50.6"});
  wxArrayString lines = wxSplit(text, '\n', 0);
  ASSERT_EQ(lines.size(), 11u) << text;
  EXPECT_EQ(lines[0], "Quenvel");
  EXPECT_EQ(lines[1], "Personal organizer, outliner with web browser.");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Version " + Tools::productVersion() + " as of " + Tools::buildDate());
  EXPECT_FALSE(lines[4].empty()) << "the rights notice";
  EXPECT_TRUE(lines[5].StartsWith("Manufactured by ")) << lines[5];
  EXPECT_GT(lines[5].length(), wxStrlen("Manufactured by "));
  EXPECT_TRUE(lines[6].StartsWith("https://")) << lines[6];
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "Based on wxWidgets 3.2.2");
  EXPECT_EQ(lines[9], "Database engine: SQLite 3.40.1");
  EXPECT_EQ(lines[10], "XUL Runner : 2.50.6 - 2.50.6");
  const CommandResult cmake = runCommand({"sed", "-n", "s/^project(Quenvel VERSION \\([0-9.]*\\).*/\\1/p",
                                          QUENVEL_SOURCE_DIR "/CMakeLists.txt"});
  EXPECT_EQ(Tools::productVersion() + "\n", wxString::FromUTF8(cmake.out));
  EXPECT_EQ(Tools::aboutText({}).AfterLast('\n'), "XUL Runner :  - ") << "missing engine values stay empty";
}

}  // namespace
