/*
 * Checks the decisions of EditCommands mostly with tables of inputs and expected results, where
 * SCOPED_TRACE names the row that failed. Each test that needs settings fills its own, so the
 * order of the tests does not matter. The encoding is held against Python's, so python3 has to be
 * installed where the tests run.
 */
#include "app/model/editcommands.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "testsupport/command.h"

namespace {

using EditCommands::searchTextAddress;

TEST(EditCommandsTest, SearchTextAddresses) {
  // The engine number selects one of the settings made below, so row and setting must be read
  // together. In the row with "AT&T 50%=?#+" each sign that could end the value or start a new one
  // is escaped, "&" as %26 and "+" as %2b, so the format's own "&pct=" stays the only further
  // parameter.
  struct Row {
    const char* name;
    int engine;
    const char* text;
    std::optional<wxString> expected;
  } rows[] = {
      {"engine 1 keeps the case; other % signs of the format stay", 1, "Mixed Case",
       wxString("http://s.example/?q=Mixed%20Case&pct=%d%%25%x")},
      {"engine 2 lower-cases the text", 2, "Mixed Case", wxString("https://w.example/mixed%20case/go")},
      {"only the first %s takes the text", 3, "A", wxString("http://t.example/a/%s")},
      {"a format without %s opens as it is", 4, "A", wxString("http://plain.example/")},
      {"the text stays one query value", 1, "AT&T 50%=?#+",
       wxString("http://s.example/?q=AT%26T%2050%25%3d%3f%23%2b&pct=%d%%25%x")},
      {"no comma", 5, "a", std::nullopt},
      {"nothing after the comma", 6, "a", std::nullopt},
      {"no such engine", 7, "a", std::nullopt},
      {"an empty text", 1, "", std::nullopt},
  };
  // The inner parentheses are needed: without them the line would declare a function instead of an
  // object.
  IniPropSimple settings((wxString()));
  // The signs after "%s" would be read as conversions by a printf-like call; they must come out
  // unchanged.
  settings.set("searchtext", "http://s.example/?q=%s&pct=%d%%25%x");
  settings.set("searchtext2", "Wiki,https://w.example/%s/go");
  settings.set("searchtext3", "Two,http://t.example/%s/%s");
  settings.set("searchtext4", "None,http://plain.example/");
  settings.set("searchtext5", "http://nocomma.example/?q=%s");
  // The address looks usable, but without a comma there is no name before it, and the value is
  // refused as a whole.
  settings.set("searchtext6", "Empty, ");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(searchTextAddress(settings, row.engine, wxString::FromUTF8(row.text)), row.expected);
  }
}

TEST(EditCommandsTest, EngineOneStoresTheDefaultFormatWhenItHasNone) {
  IniPropSimple settings((wxString()));
  EXPECT_EQ(searchTextAddress(settings, 1, "Qu Ery"), wxString("http://duckduckgo.com/?q=Qu%20Ery"));
  EXPECT_EQ(settings.get("searchtext"), EditCommands::kDefaultSearchFormat);
  // The stored format is the one used from then on.
  settings.set("searchtext", "http://other.example/?q=%s");
  EXPECT_EQ(searchTextAddress(settings, 1, "x"), wxString("http://other.example/?q=x"));
}

// The encoding against Python's quote() of the same texts (its hex in lower case).
TEST(EditCommandsTest, QueryEncodingAgreesWithPython) {
  const std::vector<std::string> texts = {"plain", "a b&c=d?e#f+g%h", "Grüße, 東京 ~._-:/",
                                          "tab\there\"'<>;"};
  // Python's list of safe characters must stay the same as the one in encodeQueryText. quote()
  // writes upper-case hex, so the pattern lowers only the escapes, "%C3" to "%c3", and leaves
  // capital letters of the text alone.
  std::vector<std::string> argv = {"python3", "-c",
                                   "import sys, re, urllib.parse\n"
                                   "for t in sys.argv[1:]:\n"
                                   "  q = urllib.parse.quote(t, safe='.:/-_~')\n"
                                   "  print(re.sub('%[0-9A-F]{2}', lambda m: m.group(0).lower(), q))"};
  argv.insert(argv.end(), texts.begin(), texts.end());
  CommandResult quoted = runCommand(argv);
  ASSERT_EQ(quoted.exitCode, 0) << quoted.err;
  std::string expected;
  // print() ends each result with a line break, so the expected text gets one after each entry
  // too.
  for (const std::string& text : texts)
    expected += EditCommands::encodeQueryText(wxString::FromUTF8(text)).utf8_string() + "\n";
  EXPECT_EQ(quoted.out, expected);
}

TEST(EditCommandsTest, WebSearchEngineAddresses) {
  IniPropSimple settings((wxString()));
  settings.set("webSearch1", "Wiki,https://wiki.example/,more");
  settings.set("webSearch2", "Only a name");
  settings.set("webSearch3", "Blank, ");
  // The settings count from 1 and the menu from 0, so index 49 below reads this one.
  settings.set("webSearch50", "Last,http://last.example/");
  EXPECT_EQ(EditCommands::webSearchAddress(settings, 0), wxString("https://wiki.example/"));
  EXPECT_EQ(EditCommands::webSearchAddress(settings, 1), std::nullopt);
  EXPECT_EQ(EditCommands::webSearchAddress(settings, 2), std::nullopt);
  EXPECT_EQ(EditCommands::webSearchAddress(settings, 3), std::nullopt) << "not set";
  EXPECT_EQ(EditCommands::webSearchAddress(settings, 49), wxString("http://last.example/"));
}

TEST(EditCommandsTest, WebWindowTargets) {
  struct Row {
    const char* url;
    const char* targetUrl;
    int32_t serial, group, node;
  } rows[] = {
      {"http://localhost:8080/doc/3/1/27", "", 3, 1, 27},
      {"http://localhost:1/doc/12/5/9.png?x=1#a", "", 12, 5, 9},
      {"http://localhost:8080/doc/3/1/x", "http://localhost:8080/doc/3/1/x", 0, 0, 0},
      {"http://localhost:8080/doc/3a/1/2", "http://localhost:8080/doc/3a/1/2", 0, 0, 0},
      {"http://127.0.0.1:8080/doc/3/1/2", "http://127.0.0.1:8080/doc/3/1/2", 0, 0, 0},
      {"https://example.org/doc/3/1/2", "https://example.org/doc/3/1/2", 0, 0, 0},
      {"", "", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    const OpenTarget target = EditCommands::webWindowTargetFor(row.url);
    EXPECT_EQ(target.url, row.targetUrl);
    EXPECT_EQ(target.docSerial, row.serial);
    EXPECT_EQ(target.groupId, row.group);
    EXPECT_EQ(target.nodeId, row.node);
  }
  EXPECT_EQ(EditCommands::webHistoryUrl(40123, 7), "http://localhost:40123/app/webhistory?offset=0&dbid=7");
}

TEST(EditCommandsTest, SearchFramePlace) {
  using Place = EditCommands::FramePlace;
  // Taken from the struct's own defaults, so the rows follow when the default size is changed.
  const Place fallback;
  // The display is 1920 by 1080, so the last x that stays is 1909 and 1910 is already too near the
  // edge. One coordinate out of range sends both to 0, but the size is kept. A fifth value is
  // ignored.
  struct Row {
    std::vector<int> values;
    Place expected;
  } rows[] = {
      {{100, 200, 640, 480}, {100, 200, 640, 480}},
      {{100, 200, 640, 480, 9}, {100, 200, 640, 480}},
      {{1910, 200, 640, 480}, {0, 0, 640, 480}},
      {{100, 1071, 640, 480}, {0, 0, 640, 480}},
      {{1909, 1069, 640, 480}, {1909, 1069, 640, 480}},
      {{100, 200, 640}, fallback},
      {{}, fallback},
      {{100, 200, 0, 480}, fallback},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.values));
    const Place place = EditCommands::searchFramePlace(row.values, 1920, 1080);
    EXPECT_EQ(place, row.expected) << place.x << "," << place.y << " " << place.width << "x" << place.height;
  }
  EXPECT_EQ(fallback.x, -1) << "the toolkit's default position";
}

}  // namespace
