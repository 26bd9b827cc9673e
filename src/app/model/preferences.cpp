/*
 * Converts stored preference texts and numbers into the values a dialog page shows, and turns a
 * page's values back into their stored forms. The read functions fill plain structs from a
 * settings object; the store functions compare such a struct with what is stored at that moment
 * and report the consequences. Settings-page changes come back as a mask with follow-up actions,
 * web-page changes as an ordered list for the engine, and document defaults as a mask alone,
 * written to a Database under a guard. No state is kept here between calls. The list functions
 * share a scheme of numbered keys that ends at the first missing number.
 */
#include "app/model/preferences.h"

#include <algorithm>

#include "core/inipropsimple.h"
#include "core/propsimple.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"

namespace Prefs {

namespace {

// The length test comes first, so a text that is too short reads as "not set" instead of being
// indexed past its end.
bool charIsOne(const wxString& text, size_t position) {
  return position < text.length() && text[position] == '1';
}

// Stores the integer when it differs from the stored one; true when stored.
bool storeIntIfChanged(PropSimple& settings, const char* key, long value) {
  // An absent key reads as 0, so storing 0 over an absent key writes nothing and reports no
  // change.
  if (settings.getInt(key) == value) return false;
  settings.setInt(key, int(value));
  return true;
}

// The text counterpart of storeIntIfChanged. An absent key compares equal to an empty value, so an
// empty field does not create its key.
bool storeTextIfChanged(PropSimple& settings, const char* key, const wxString& value) {
  if (settings.get(key) == value) return false;
  settings.set(key, value);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Settings page

SettingsValues readSettingsPage(const PropSimple& settings) {
  SettingsValues v;
  // These defaults stay in place for values the setting does not supply: without a stored
  // "autosave" the page shows it off, with 5 minutes.
  int autosave[2] = {0, 5};
  settings.getInts("autosave", autosave, 2);
  v.autosave = autosave[0] != 0;
  v.autosaveMinutes = autosave[1];
  const wxString save = settings.get("save");
  // Position 0 alone decides for the window states, although saveFlagsText writes positions 0 to 2
  // together.
  v.saveWinStates = charIsOne(save, 0);
  v.autoSaveOnExit = charIsOne(save, 3);
  v.saveExternal = save.length() >= 5 && charIsOne(save, 4);
  int keepAlive[1] = {0};
  settings.getInts("keepAlive", keepAlive, 1);
  v.quick = keepAlive[0] != 0;
  const wxString paste = settings.get("imgPaste");
  // The match is a case-sensitive substring search, not a split at the comma: "xjpgx importer"
  // turns both flags on, while "JPG,IMPORT" leaves both off.
  v.jpg = paste.Contains("jpg");
  v.import = paste.Contains("import");
  v.maxTextHistory = settings.getInt("maxTextHistory");
  v.maxRecent = settings.getInt("maxrecent");
  v.maxSearchCount = settings.getInt("maxSearchCount");
  v.webHistory = settings.getInt("webHistory");
  return v;
}

wxString saveFlagsText(bool winStates, bool autoSaveOnExit, bool external) {
  // Starting from ten zeros fixes the length and leaves positions 5 to 9 at '0', whatever the
  // stored text held there. With all three flags set the result is "1111100000".
  wxString flags = "0000000000";
  if (winStates) flags[0] = flags[1] = flags[2] = '1';
  if (autoSaveOnExit) flags[3] = '1';
  if (external) flags[4] = '1';
  return flags;
}

wxString imgPasteText(bool jpg, bool import) {
  return wxString(jpg ? "jpg" : "bmp") + "," + (import ? "import" : "link");
}

std::optional<wxString> keepAliveToStore(const PropSimple& settings, bool quick) {
  int values[3] = {0, 70, 90};
  settings.getInts("keepAlive", values, 3);
  // The comparison is with exactly 0 or 1. For an absent setting and `quick` false, the default 0
  // already matches and nothing is stored; with `quick` true, the defaults for the other two
  // values are written too, giving "1,70,90".
  if (values[0] == (quick ? 1 : 0)) return std::nullopt;
  values[0] = quick ? 1 : 0;
  return textFromInts(values, 3);
}

// Handles the settings one by one, each compared on its own, so an unchanged page leaves the
// settings alone and returns an empty outcome. The text history, the recent-files limit and
// autosave set mask bits; the other settings are stored without one.
SettingsOutcome storeSettingsPage(PropSimple& settings, const SettingsValues& page) {
  SettingsOutcome out;
  if (storeIntIfChanged(settings, "maxTextHistory", page.maxTextHistory)) {
    out.broadcastTextHistory = true;
    out.mask |= textHistoryChanged;
  }
  if (storeIntIfChanged(settings, "maxrecent", page.maxRecent)) {
    // Filled only on a change, so an empty optional tells the caller to leave the recent list as
    // it is.
    out.recentMax = int(page.maxRecent);
    out.mask |= recentMaxChanged;
  }
  storeIntIfChanged(settings, "maxSearchCount", page.maxSearchCount);
  storeIntIfChanged(settings, "webHistory", page.webHistory);

  // The same defaults as in readSettingsPage. They must agree, or an unchanged page over an absent
  // setting would count as a change and restart autosave.
  int autosave[2] = {0, 5};
  settings.getInts("autosave", autosave, 2);
  const int enabled = page.autosave ? 1 : 0;
  // Switch and minutes share one setting, so a change to either writes both and asks for a
  // restart. Turning autosave on over an absent setting stores "1,5".
  if (autosave[0] != enabled || autosave[1] != page.autosaveMinutes) {
    const int values[2] = {enabled, page.autosaveMinutes};
    settings.setInts("autosave", values, 2);
    out.restartAutosave = true;
    out.mask |= autosaveChanged;
  }

  // The whole text is compared, not the three flags. A stored "1101100000" reads as all three set
  // and is therefore rewritten as "1111100000".
  storeTextIfChanged(settings, "save",
                     saveFlagsText(page.saveWinStates, page.autoSaveOnExit, page.saveExternal));
  if (std::optional<wxString> keepAlive = keepAliveToStore(settings, page.quick))
    settings.set("keepAlive", *keepAlive);
  storeTextIfChanged(settings, "imgPaste", imgPasteText(page.jpg, page.import));
  return out;
}

// ---------------------------------------------------------------- Defaults page

wxString fontStyleLetters(const FontChoice& font) {
  wxString letters;
  if (font.italic) letters += "I";
  if (font.bold) letters += "B";
  if (font.underlined) letters += "U";
  return letters;
}

std::optional<std::vector<int32_t>> adjustedGroupSize(std::vector<int32_t> gsize, int charHeight) {
  // Heights below 16 count as 16, so the smallest accepted panel height range is 24 to 26.
  const int h = std::max(charHeight, 16);
  // The groups bar reads a list of fewer than two numbers as -1,25.
  bool repaired = false;
  // Must run before gsize[1] is read, as a shorter list has no second number. The flag makes the
  // repaired list be returned even when 25 already fits.
  if (gsize.size() < 2) {
    gsize = {-1, 25};
    repaired = true;
  }
  // A height already within the three accepted values is kept. For h = 16, a stored 30 becomes 24
  // while 25 stays; the first number is never touched here.
  if (gsize[1] < h + 8 || gsize[1] > h + 10) {
    gsize[1] = h + 8;
    return gsize;
  }
  if (repaired) return gsize;
  return std::nullopt;
}

uint32_t storeDefaultsPage(Database* db, const DefaultsValues& page, int groupsCharHeight) {
  // Taken before the document is looked at and held until the function returns, so it spans the
  // open check and all the writes below.
  DocumentStoreGuard guard;
  if (!db || !db->isOpen()) return 0;
  uint32_t mask = 0;
  if (db->getProjectInt(Key::comp) != (page.compress ? 1 : 0))
    db->setProjectInt(Key::comp, page.compress ? 1 : 0);

  // Returns whether the user picked a font, which decides the mask bit; the pick is not compared
  // with the stored font. A zero `attr` means the style letters have no key and are not stored, as
  // for the groups font.
  auto storeFont = [&](const std::optional<FontChoice>& font, int32_t face, int32_t size, int32_t attr) {
    if (!font) return false;
    db->setProjectAttr(face, font->face);
    db->setProjectInt(size, font->points);
    if (attr) db->setProjectAttr(attr, fontStyleLetters(*font));
    return true;
  };
  auto storeColour = [&](const std::optional<RgbColour>& colour, int32_t key) {
    if (!colour) return false;
    db->setProjectColour(key, *colour);
    return true;
  };

  if (storeFont(page.contentsFont, Key::Fname, Key::Fsize, Key::Fattr)) mask |= contentsLookChanged;
  if (storeColour(page.contentsText, Key::fc)) mask |= contentsLookChanged;
  if (storeColour(page.contentsBack, Key::bg)) mask |= contentsLookChanged;

  if (storeFont(page.treeFont, Key::NFname, Key::NFsize, Key::NFattr)) mask |= treeLookChanged;
  if (storeColour(page.treeText, Key::Nfc)) mask |= treeLookChanged;
  if (storeColour(page.treeBack, Key::Tbg)) mask |= treeLookChanged;

  if (storeFont(page.groupsFont, Key::GFname, Key::GFsize, 0)) {
    // An empty attribute is passed on as an empty list, which adjustedGroupSize replaces with
    // -1,25 before fitting the height.
    std::vector<int32_t> gsize =
        db->getProjectAttr(Key::Gsize).empty() ? std::vector<int32_t>() : db->getProjectIntList(Key::Gsize);
    // The panel height depends on the font's character height, so it is reconsidered only when a
    // groups font was picked; colours alone leave it as it is.
    if (std::optional<std::vector<int32_t>> adjusted = adjustedGroupSize(gsize, groupsCharHeight)) {
      db->setProjectIntList(Key::Gsize, *adjusted);
      mask |= groupSizeChanged;
    }
    mask |= groupsLookChanged;
  }
  if (storeColour(page.groupText, Key::Gfc)) mask |= groupsLookChanged;
  if (storeColour(page.groupBack, Key::Ghi)) mask |= groupsLookChanged;
  if (storeColour(page.groupSelText, Key::Gsfc)) mask |= groupsLookChanged;
  if (storeColour(page.groupSelBack, Key::Gshi)) mask |= groupsLookChanged;
  return mask;
}

// ---------------------------------------------------------------- Web page

const char* const kDetectors[kDetectorCount] = {"",
                                                "cjk_parallel_state_machine",
                                                "ja_parallel_state_machine",
                                                "ko_parallel_state_machine",
                                                "zh_parallel_state_machine",
                                                "zhtw_parallel_state_machine",
                                                "zhcn_parallel_state_machine",
                                                "ruprob",
                                                "ukprob"};

int detectorIndex(const wxString& value) {
  // Starts at 1 because index 0 is the "none" entry; an empty or unknown value runs through the
  // loop and ends at 0.
  for (int i = 1; i < kDetectorCount; ++i)
    if (value == kDetectors[i]) return i;
  return 0;
}

// The stored value 1 has no selection of its own, hence the step: selections 0, 1, 2 give 0, 2, 3.
// A negative selection, meaning none, also gives 0.
int listValueOfSelection(int selection) { return selection <= 0 ? 0 : selection + 1; }

// This and lifetimeSelection undo listValueOfSelection for the values it produces. Other stored
// values fall to selection 0, so storing the page afterwards replaces them with 0.
int cookieSelection(long behavior) { return behavior == 2 ? 1 : 0; }

int lifetimeSelection(long policy) { return policy == 2 ? 1 : policy == 3 ? 2 : 0; }

WebValues readWebPage(const PropSimple& settings) {
  WebValues v;
  v.acceptLanguages = settings.get("intl.accept_languages");
  v.detectorSelection = detectorIndex(settings.get("intl.charset.detector"));
  v.charsetDefault = settings.get("intl.charset.default");
  v.spellCheck = settings.getInt("layout.spellcheckDefault") == 1;
  v.dictionary = settings.get("spellchecker.dictionary");
  v.cookieSelection = cookieSelection(settings.getInt("network.cookie.cookieBehavior"));
  v.lifetimeSelection = lifetimeSelection(settings.getInt("network.cookie.lifetimePolicy"));
  v.lifetimeDays = int(settings.getInt("network.cookie.lifetime.days"));
  return v;
}

// The two lambdas store a value and, only if it differed, append it to the result. The order of
// the calls below is therefore the order in which the engine receives the changes.
std::vector<EnginePref> storeWebPage(PropSimple& settings, const WebValues& page) {
  std::vector<EnginePref> changed;
  auto text = [&](const char* name, const wxString& value) {
    if (storeTextIfChanged(settings, name, value)) changed.push_back({name, false, value, 0});
  };
  auto number = [&](const char* name, int value) {
    if (storeIntIfChanged(settings, name, value)) changed.push_back({name, true, wxString(), value});
  };
  // Bounds the index before it is used on kDetectors: -1 and out-of-range selections pick entry 0.
  const int detector =
      page.detectorSelection > 0 && page.detectorSelection < kDetectorCount ? page.detectorSelection : 0;
  text("intl.accept_languages", page.acceptLanguages);
  text("intl.charset.detector", kDetectors[detector]);
  text("intl.charset.default", page.charsetDefault);
  number("layout.spellcheckDefault", page.spellCheck ? 1 : 0);
  text("spellchecker.dictionary", page.dictionary);
  number("network.cookie.cookieBehavior", listValueOfSelection(page.cookieSelection));
  number("network.cookie.lifetimePolicy", listValueOfSelection(page.lifetimeSelection));
  number("network.cookie.lifetime.days", page.lifetimeDays);
  return changed;
}

// ---------------------------------------------------------------- Network page

const char* const kProxyKeys[kProxyKeyCount] = {
    "network.proxy.type",          "network.proxy.http",          "network.proxy.http_port",
    "network.proxy.ftp",           "network.proxy.ftp_port",      "network.proxy.ssl",
    "network.proxy.ssl_port",      "network.proxy.socks",         "network.proxy.socks_port",
    "network.proxy.no_proxies_on", "network.proxy.autoconfig_url"};

int proxyTypeChoice(long stored) { return stored == 1 || stored == 2 || stored == 4 ? int(stored) : 0; }

int storeNetworkPage(PropSimple& settings, const std::vector<wxString>& texts) {
  int written = 0;
  // Keys and texts pair up by position. A shorter list leaves the remaining keys untouched, and
  // texts past the eleventh are ignored.
  for (size_t i = 0; i < texts.size() && i < size_t(kProxyKeyCount); ++i)
    if (storeTextIfChanged(settings, kProxyKeys[i], texts[i])) ++written;
  return written;
}

// ---------------------------------------------------------------- lists

std::vector<wxString> readIniList(const IniPropSimple& settings, const wxString& prefix) {
  std::vector<wxString> list;
  int n = 1;
  // With the bare key present, numbering continues at 2 and a key with the number 1 is not looked
  // at; otherwise it starts at 1.
  if (settings.contains(prefix)) {
    list.push_back(settings.get(prefix));
    n = 2;
  }
  for (;; ++n) {
    const wxString key = prefix + wxString::Format("%d", n);
    if (!settings.contains(key)) break;
    list.push_back(settings.get(key));
  }
  return list;
}

void writeIniList(IniPropSimple& settings, const wxString& prefix, int firstIndex,
                  const std::vector<wxString>& entries) {
  // Old keys go first, so a shorter new list leaves no tail of the old one behind. Removal runs
  // until a number is missing, the same point at which readIniList stops.
  if (firstIndex == 0) {
    if (settings.remove(prefix))
      for (int n = 2; settings.remove(prefix + wxString::Format("%d", n)); ++n) {
      }
  } else {
    for (int n = 1; settings.remove(prefix + wxString::Format("%d", n)); ++n) {
    }
  }
  for (size_t j = 0; j < entries.size(); ++j) {
    if (firstIndex == 0 && j == 0) {
      // The bare key keeps just the address: "A,X" is stored as "X", and searchEntryParts later
      // shows "*" as its name.
      const int comma = entries[0].Find(',');
      settings.set(prefix, comma == wxNOT_FOUND ? entries[0] : entries[0].Mid(comma + 1));
    } else {
      // The number is j + 1 for both layouts. With first index 0 the second entry thus lands on 2,
      // right after the bare key.
      settings.set(prefix + wxString::Format("%d", int(j + 1)), entries[j]);
    }
  }
}

std::pair<wxString, wxString> searchEntryParts(const wxString& entry) {
  const int comma = entry.Find(',');
  if (comma == wxNOT_FOUND) return {"*", entry};
  return {entry.Left(comma), entry.Mid(comma + 1)};
}

std::vector<wxString> searchEntriesOfLines(const std::vector<wxString>& lines) {
  std::vector<wxString> entries;
  // The limit counts lines read, not entries kept, so dropped lines use up part of the 50.
  for (size_t i = 0; i < lines.size() && i < kSearchListMax; ++i) {
    const int comma = lines[i].Find(',');
    wxString name = comma == wxNOT_FOUND ? wxString() : lines[i].Left(comma);
    wxString address = comma == wxNOT_FOUND ? lines[i] : lines[i].Mid(comma + 1);
    name.Trim(true).Trim(false);
    address.Trim(true).Trim(false);
    // Checked after trimming, so a line of blanks or a name followed by nothing but blanks is
    // dropped as well.
    if (address.empty()) continue;
    entries.push_back(name.empty() ? address : name + "," + address);
  }
  return entries;
}

std::vector<wxString> favouritesOfLines(const std::vector<wxString>& lines) {
  std::vector<wxString> list;
  for (const wxString& line : lines)
    if (!line.empty()) list.push_back(line);
  return list;
}

}  // namespace Prefs
