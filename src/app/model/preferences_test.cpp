// The stored forms of the preferences: the Settings page's settings and
// what storing them asks of the program, the document defaults (read back
// from the saved file with the sqlite3 command line), the groups bar's panel
// height, the web page's list values and the numbered search lists.
#include "app/model/preferences.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "store/database.h"
#include "store/format.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

using namespace Prefs;

// Turns a wxString into UTF-8 so that expectations can compare it with plain literals.
std::string text(const wxString& s) { return s.utf8_string(); }

// Each row is checked in both directions: the flags must build the text, and the text, once
// stored, must read back as the same flags. The row with all flags set also shows that positions 5
// to 9 stay '0'.
TEST(PreferencesSettingsTest, SaveFlagsAreBuiltFromTenZerosAndReadBack) {
  struct Case {
    bool winStates, onExit, external;
    const char* built;
  } cases[] = {
      {false, false, false, "0000000000"}, {true, false, false, "1110000000"},
      {false, true, false, "0001000000"},  {false, false, true, "0000100000"},
      {true, true, true, "1111100000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(saveFlagsText(c.winStates, c.onExit, c.external)), c.built);
    IniPropSimple settings{wxString()};
    settings.set("save", c.built);
    SettingsValues read = readSettingsPage(settings);
    EXPECT_EQ(read.saveWinStates, c.winStates) << c.built;
    EXPECT_EQ(read.autoSaveOnExit, c.onExit) << c.built;
    EXPECT_EQ(read.saveExternal, c.external) << c.built;
  }
  // Short texts: a missing position counts as "0".
  struct Short {
    const char* stored;
    bool winStates, onExit, external;
  } shorts[] = {{"", false, false, false}, {"111", true, false, false}, {"1111", true, true, false}};
  // "111" covers position 0 but ends before 3, and "1111" reaches 3 but not 4, so the rows stop
  // just short of the next flag.
  for (const Short& s : shorts) {
    IniPropSimple settings{wxString()};
    settings.set("save", s.stored);
    SettingsValues read = readSettingsPage(settings);
    EXPECT_EQ(read.saveWinStates, s.winStates) << s.stored;
    EXPECT_EQ(read.autoSaveOnExit, s.onExit) << s.stored;
    EXPECT_EQ(read.saveExternal, s.external) << s.stored;
  }
}

// Reading is loose and writing is strict: any text containing the lowercase words counts, and what
// is written back is one of the four joined forms. "JPG,IMPORT" thus comes back as "bmp,link".
TEST(PreferencesSettingsTest, ImgPasteReadsByContentAndWritesTheJoinedForm) {
  struct Case {
    const char* stored;
    bool jpg, import;
    const char* written;
  } cases[] = {
      {nullptr, false, false, "bmp,link"},      {"bmp,link", false, false, "bmp,link"},
      {"jpg,link", true, false, "jpg,link"},    {"bmp,import", false, true, "bmp,import"},
      {"JPG,IMPORT", false, false, "bmp,link"}, {"xjpgx importer", true, true, "jpg,import"},
  };
  for (const Case& c : cases) {
    IniPropSimple settings{wxString()};
    // A null row leaves the key unset, which tests the absent setting rather than an empty one.
    if (c.stored) settings.set("imgPaste", c.stored);
    SettingsValues read = readSettingsPage(settings);
    EXPECT_EQ(read.jpg, c.jpg) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(read.import, c.import) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(text(imgPasteText(read.jpg, read.import)), c.written);
  }
}

// The rows separate three cases: stored second and third values survive, missing ones are filled
// with 70 and 90, and an unchanged first value gives no result. The stored "0" shows that a
// partial list is filled up as well.
TEST(PreferencesSettingsTest, KeepAliveChangesOnlyItsFirstValue) {
  struct Case {
    const char* stored;
    bool quick;
    const char* written;  // null: nothing to store
  } cases[] = {
      {"1,30,40", false, "0,30,40"}, {"0,30,40", true, "1,30,40"}, {"1,30,40", true, nullptr},
      {nullptr, false, nullptr},     {nullptr, true, "1,70,90"},   {"0", true, "1,70,90"},
  };
  for (const Case& c : cases) {
    IniPropSimple settings{wxString()};
    if (c.stored) settings.set("keepAlive", c.stored);
    std::optional<wxString> out = keepAliveToStore(settings, c.quick);
    // The "none" fallback makes an unexpected empty result fail with a readable text instead of
    // reading an empty optional.
    if (c.written)
      EXPECT_EQ(out ? text(*out) : "none", c.written) << (c.stored ? c.stored : "absent");
    else
      EXPECT_FALSE(out) << (c.stored ? c.stored : "absent");
  }
}

// One settings object and one page pass through all the steps, so each step starts from what the
// previous one stored. Reordering them would change the expected texts.
TEST(PreferencesSettingsTest, StoringWritesOnlyWhatDiffersAndReportsTheMask) {
  IniPropSimple settings{wxString()};
  settings.set("save", "1111100000");
  settings.set("keepAlive", "1,30,40");
  settings.set("imgPaste", "jpg,import");
  settings.set("maxTextHistory", "20");
  settings.set("maxrecent", "10");
  settings.set("maxSearchCount", "100");
  settings.set("webHistory", "1000");
  // Taken before the first store, so the comparison below covers the whole table and would also
  // catch a key newly created. "autosave" is left out above on purpose of the defaults: off and 5
  // must count as unchanged.
  const PropTable before = settings.snapshot();

  // Unchanged: nothing written, no bit, nothing to do.
  SettingsValues page = readSettingsPage(settings);
  EXPECT_FALSE(page.autosave);
  EXPECT_EQ(page.autosaveMinutes, 5);
  SettingsOutcome same = storeSettingsPage(settings, page);
  EXPECT_EQ(same.mask, 0u);
  EXPECT_FALSE(same.broadcastTextHistory || same.recentMax || same.restartAutosave);
  EXPECT_EQ(settings.snapshot(), before);

  // Only the search count: stored, no bit.
  page.maxSearchCount = 200;
  EXPECT_EQ(storeSettingsPage(settings, page).mask, 0u);
  EXPECT_EQ(text(settings.get("maxSearchCount")), "200");

  // Five fields change together. The page still holds the other values read at the start, so
  // "save" keeps positions 3 and 4, "keepAlive" keeps 30 and 40, and "autosave" takes the default
  // 5 minutes.
  page.maxTextHistory = 30;
  page.maxRecent = 2;
  page.autosave = true;
  page.saveWinStates = false;
  page.quick = false;
  SettingsOutcome out = storeSettingsPage(settings, page);
  // The changed "save" and "keepAlive" add no bit, so the mask is exactly the three listed.
  EXPECT_EQ(out.mask, uint32_t(textHistoryChanged | recentMaxChanged | autosaveChanged));
  EXPECT_TRUE(out.broadcastTextHistory);
  EXPECT_EQ(out.recentMax.value_or(-1), 2);
  EXPECT_TRUE(out.restartAutosave);
  EXPECT_EQ(text(settings.get("autosave")), "1,5");
  EXPECT_EQ(text(settings.get("save")), "0001100000");
  EXPECT_EQ(text(settings.get("keepAlive")), "0,30,40");
  EXPECT_EQ(text(settings.get("imgPaste")), "jpg,import");

  // A "save" of 0 at position 2 is written back whole on an unchanged OK.
  settings.set("save", "1101100000");
  // Reading gives the window states as on from position 0 alone; the store then compares the full
  // text and finds a difference.
  page = readSettingsPage(settings);
  storeSettingsPage(settings, page);
  EXPECT_EQ(text(settings.get("save")), "1111100000");
}

TEST(PreferencesDefaultsTest, StyleLettersAndTheGroupHeightRule) {
  // The three booleans follow the struct's order: italic, bold, underlined. The last case omits
  // them and relies on their defaults of false.
  EXPECT_EQ(text(fontStyleLetters({"Sans", 10, true, true, true})), "IBU");
  EXPECT_EQ(text(fontStyleLetters({"Sans", 10, false, true, false})), "B");
  EXPECT_EQ(text(fontStyleLetters({"Sans", 10, true, false, true})), "IU");
  EXPECT_EQ(text(fontStyleLetters({"Sans", 10})), "");

  // The rows for height 16 walk over both edges of the range: 23 and 27 are corrected, 24, 25 and
  // 26 stay. In the last row the empty list becomes -1,25, and 25 lies below 28, the lower bound
  // for height 20.
  struct Case {
    std::vector<int32_t> gsize;
    int height;
    std::vector<int32_t> adjusted;  // empty: unchanged
  } cases[] = {
      {{100, 30}, 13, {100, 24}},  // 13 counts as 16: 30 lies outside 24..26
      {{100, 25}, 16, {}},        {{100, 24}, 16, {}},        {{100, 26}, 16, {}},
      {{100, 27}, 16, {100, 24}}, {{100, 23}, 16, {100, 24}}, {{100, 25}, 20, {100, 28}},
      {{50}, 16, {-1, 25}},  // repaired as the groups bar does, then kept
      {{}, 20, {-1, 28}},
  };
  // An empty `adjusted` stands for "no result". The fallback list of a single 0 equals none of the
  // expected lists, so a missing result cannot pass by accident.
  for (const Case& c : cases) {
    std::optional<std::vector<int32_t>> got = adjustedGroupSize(c.gsize, c.height);
    if (c.adjusted.empty())
      EXPECT_FALSE(got) << c.gsize.size() << " " << c.height;
    else
      EXPECT_EQ(got.value_or(std::vector<int32_t>{0}), c.adjusted) << c.height;
  }
}

// Follows the picked values all the way into the file: they are stored in an open document, saved,
// and read back from outside the program. The sqlite3 command must be available for this.
TEST(PreferencesDefaultsTest, PickedValuesReachTheSavedDocument) {
  ScratchFolder scratch("prefs");
  IniPropSimple defaults{wxString()}, settings{wxString()};
  // The document is declared after these swaps and is therefore destroyed before they are, so the
  // two local settings objects stay in place for its whole life.
  ScopedGlobal<IniPropSimple*> defaultsSwap{projectIni, &defaults}, settingsSwap{settingsIni, &settings};
  const wxString path = scratch.file("look.vesk");
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = path;
  // With the height 13 used below, 30 lies outside 24 to 26, so picking a groups font must also
  // change the panel height. The background colour serves as the value that must survive.
  doc.setProjectAttr(Key::Gsize, "100,30");
  doc.setProjectColour(Key::bg, RgbColour(1, 2, 3));
  ASSERT_TRUE(doc.saveAll());

  // Nothing picked: only compression, no bit.
  DefaultsValues page;
  page.compress = true;
  // Compression is stored but has no bit in the mask, hence 0 despite the write.
  EXPECT_EQ(storeDefaultsPage(&doc, page, 13), 0u);
  EXPECT_EQ(doc.getProjectInt(Key::comp), 1);

  // One pick for each of the three areas. They give 0x20, 0x40 and 0x80, and the corrected panel
  // height adds 0x100. `compress` is still true from the step before.
  page.contentsText = RgbColour(0xAB, 0x01, 0xEF);
  page.treeFont = FontChoice{"Serif", 12};
  page.groupsFont = FontChoice{"Mono", 9, true, true, false};
  const uint32_t mask = storeDefaultsPage(&doc, page, 13);
  EXPECT_EQ(mask, uint32_t(contentsLookChanged | treeLookChanged | groupsLookChanged | groupSizeChanged));
  // Saved again because the queries below read the file, not the document in memory.
  ASSERT_TRUE(doc.saveAll());

  // Runs one query per property and strips the line breaks the command prints after the value. A
  // missing row and an empty value both come back as an empty text.
  auto project = [&](const char* name) {
    std::string out = runCommand({"sqlite3", "-batch", path.utf8_string(),
                                  std::string("select value from project where name = '") + name + "'"})
                          .out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  EXPECT_EQ(project("fc"), "AB01EF");
  EXPECT_EQ(project("bg"), "010203");  // untouched
  EXPECT_EQ(project("NFname"), "Serif");
  EXPECT_EQ(project("NFsize"), "12");
  // The tree font was picked without any style, so its letters are empty.
  EXPECT_EQ(project("NFattr"), "");
  EXPECT_EQ(project("GFname"), "Mono");
  EXPECT_EQ(project("GFsize"), "9");
  EXPECT_EQ(project("Gsize"), "100,24");
  EXPECT_EQ(project("comp"), "1");

  // A closed document takes nothing.
  Database closed(nullptr);
  // The page still carries picks, so a result of 0 shows that the open check returns before any of
  // them is handled. The null pointer takes the same exit.
  EXPECT_EQ(storeDefaultsPage(&closed, page, 13), 0u);
  EXPECT_EQ(storeDefaultsPage(nullptr, page, 13), 0u);
}

// Covers the mapping one way first, then the round trip from a stored value to a selection and
// back.
TEST(PreferencesWebTest, IndexMappingAndUnknownStoredValues) {
  struct Case {
    int selection, value;
  } map[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 3}};
  for (const Case& c : map) EXPECT_EQ(listValueOfSelection(c.selection), c.value) << c.selection;

  // Stored value -> selection -> stored by OK.
  struct Stored {
    long behavior, cookieSel, cookieOut;
    long policy, lifetimeSel, lifetimeOut;
  } stored[] = {
      {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {2, 1, 2, 2, 1, 2}, {3, 0, 0, 3, 2, 3}, {7, 0, 0, 9, 0, 0},
  };
  for (const Stored& s : stored) {
    EXPECT_EQ(cookieSelection(s.behavior), s.cookieSel) << s.behavior;
    EXPECT_EQ(listValueOfSelection(cookieSelection(s.behavior)), s.cookieOut) << s.behavior;
    EXPECT_EQ(lifetimeSelection(s.policy), s.lifetimeSel) << s.policy;
    EXPECT_EQ(listValueOfSelection(lifetimeSelection(s.policy)), s.lifetimeOut) << s.policy;
  }
  // Index 6 and 7 pin the table's order, since the index is what the page's list uses.
  EXPECT_EQ(detectorIndex("ruprob"), 7);
  EXPECT_EQ(detectorIndex("zhcn_parallel_state_machine"), 6);
  EXPECT_EQ(detectorIndex("universal"), 0);
  EXPECT_EQ(detectorIndex(""), 0);
}

// The starting values can all be shown by the page, so reading and storing them unchanged must
// return an empty list. Changes made later are then the sole source of entries.
TEST(PreferencesWebTest, OkStoresAndPushesOnlyChangedValuesInOrder) {
  IniPropSimple settings{wxString()};
  settings.set("intl.accept_languages", "en-us");
  settings.set("intl.charset.detector", "ruprob");
  settings.set("layout.spellcheckDefault", "1");
  settings.set("network.cookie.cookieBehavior", "0");
  settings.set("network.cookie.lifetimePolicy", "0");
  settings.set("network.cookie.lifetime.days", "90");
  settings.set("intl.charset.default", "");
  settings.set("spellchecker.dictionary", "");

  WebValues page = readWebPage(settings);
  EXPECT_TRUE(storeWebPage(settings, page).empty());

  page.acceptLanguages = "de";
  page.spellCheck = false;
  page.cookieSelection = 1;
  std::vector<EnginePref> pushed = storeWebPage(settings, page);
  // Joins names and values into one text, so a single comparison checks which preferences were
  // returned, their values and their order.
  std::string order;
  for (const EnginePref& p : pushed)
    order += p.name + "=" + (p.isInt ? std::to_string(p.number) : text(p.text)) + " ";
  // Selection 1 is stored as 2, and switching the spell check off gives 0. The three were assigned
  // in the same order as storeWebPage handles them.
  EXPECT_EQ(order, "intl.accept_languages=de layout.spellcheckDefault=0 network.cookie.cookieBehavior=2 ");
  EXPECT_EQ(text(settings.get("network.cookie.cookieBehavior")), "2");

  // A stored value the page cannot show is replaced by what it shows.
  settings.set("intl.charset.detector", "universal");
  settings.set("network.cookie.cookieBehavior", "3");
  // "universal" reads as index 0 and behaviour 3 as selection 0. Storing without any edit
  // therefore returns two entries: an empty detector and a behaviour of 0.
  page = readWebPage(settings);
  pushed = storeWebPage(settings, page);
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].name, "intl.charset.detector");
  EXPECT_EQ(text(settings.get("intl.charset.detector")), "");
  EXPECT_EQ(pushed[1].name, "network.cookie.cookieBehavior");
  EXPECT_EQ(pushed[1].number, 0);
}

TEST(PreferencesNetworkTest, TypeChoiceAndStoredTexts) {
  struct Case {
    long stored;
    int choice;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 0}, {-1, 0}};
  // 3, 5 and -1 stand for values without a choice of their own, which fall back to 0.
  for (const Case& c : cases) EXPECT_EQ(proxyTypeChoice(c.stored), c.choice) << c.stored;

  IniPropSimple settings{wxString()};
  settings.set("network.proxy.type", "5");
  // Eleven empty texts, one for each key. Only the type is filled in, so the stored "5" becoming
  // "0" is the one write expected.
  std::vector<wxString> texts(kProxyKeyCount);
  texts[0] = "0";
  EXPECT_EQ(storeNetworkPage(settings, texts), 1);  // an empty field equals an absent key
  EXPECT_FALSE(settings.contains("network.proxy.http"));
  // A repeated call writes nothing, because the first one left every key equal to its text.
  EXPECT_EQ(storeNetworkPage(settings, texts), 0);
  texts[0] = "1";
  texts[1] = "127.0.0.1";
  texts[2] = "not a port";
  // Type, host and port differ, which makes three. The port is stored as typed, since texts are
  // compared and written without being parsed.
  EXPECT_EQ(storeNetworkPage(settings, texts), 3);
  EXPECT_EQ(text(settings.get("network.proxy.http_port")), "not a port");
}

TEST(PreferencesListsTest, SearchEditorLines) {
  // The rows cover blanks around both parts, a name without an address, an address without a name,
  // and a second comma, which stays in the address.
  struct Case {
    const char* line;
    const char* entry;  // null: dropped
  } cases[] = {
      {"Name , http://x?q=%s", "Name,http://x?q=%s"},
      {"  http://only  ", "http://only"},
      {"Name,", nullptr},
      {"", nullptr},
      {" , http://a", "http://a"},
      {"a,b,c", "a,b,c"},
  };
  for (const Case& c : cases) {
    std::vector<wxString> got = searchEntriesOfLines({c.line});
    if (c.entry) {
      ASSERT_EQ(got.size(), 1u) << c.line;
      EXPECT_EQ(text(got[0]), c.entry);
    } else {
      EXPECT_TRUE(got.empty()) << c.line;
    }
  }
  // Sixty distinct lines, so the last entry kept shows that the limit cuts the end of the list and
  // not its beginning.
  std::vector<wxString> sixty;
  for (int i = 1; i <= 60; ++i) sixty.push_back(wxString::Format("E%d,http://e%d", i, i));
  std::vector<wxString> kept = searchEntriesOfLines(sixty);
  ASSERT_EQ(kept.size(), 50u);
  EXPECT_EQ(text(kept.back()), "E50,http://e50");

  // Leading blanks survive here, unlike in the search lines, because they can belong to a file
  // name. Only the empty line in the middle is dropped.
  EXPECT_EQ(favouritesOfLines(textLines("/a.vesk\n\n  /b c.vesk\n")),
            (std::vector<wxString>{"/a.vesk", "  /b c.vesk"}));
  // The three kinds of line break count alike, and "\r\n" counts as one break, so no empty line
  // appears between "a" and "b".
  EXPECT_EQ(textLines("a\r\nb\rc"), (std::vector<wxString>{"a", "b", "c"}));
  EXPECT_EQ(searchEntryParts("A,X"), (std::pair<wxString, wxString>{"A", "X"}));
  EXPECT_EQ(searchEntryParts("X"), (std::pair<wxString, wxString>{"*", "X"}));
}

TEST(PreferencesListsTest, NumberedListsWriteAndReadBack) {
  IniPropSimple settings{wxString()};
  // "searchtext": the bare key holds the first address, then 2, 3, ...
  settings.set("searchtext", "old");
  settings.set("searchtext2", "O,2");
  settings.set("searchtext3", "O,3");
  settings.set("searchtext5", "beyond a gap");
  writeIniList(settings, "searchtext", 0, {"A,X", "B,Y"});
  // The name "A" is not stored with the bare key, so reading back below shows "*" in its place,
  // while the second entry keeps its name.
  EXPECT_EQ(text(settings.get("searchtext")), "X");
  EXPECT_EQ(text(settings.get("searchtext2")), "B,Y");
  EXPECT_FALSE(settings.contains("searchtext3"));
  EXPECT_FALSE(settings.contains("searchtext1"));
  // Reading takes the bare key, then 2, and ends at the missing 3, which gives two entries.
  std::vector<wxString> back = readIniList(settings, "searchtext");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(searchEntryParts(back[0]), (std::pair<wxString, wxString>{"*", "X"}));
  EXPECT_EQ(text(back[1]), "B,Y");

  // "webSearch" from 1; an empty list removes every numbered key.
  writeIniList(settings, "webSearch", 1, {"G,http://g", "http://h"});
  // No bare "webSearch" key exists, so reading starts at 1 and returns the entries exactly as
  // written, including the one without a name.
  EXPECT_EQ(readIniList(settings, "webSearch"), (std::vector<wxString>{"G,http://g", "http://h"}));
  // With no entries the write loop does nothing and just the removal remains, which clears 1 and 2
  // and stops at 3.
  writeIniList(settings, "webSearch", 1, {});
  EXPECT_FALSE(settings.contains("webSearch1"));
  EXPECT_FALSE(settings.contains("webSearch2"));
  EXPECT_TRUE(readIniList(settings, "webSearch").empty());
}

}  // namespace
