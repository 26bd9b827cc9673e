// What the preferences dialog reads and stores, without a window: the
// Settings page's values and their stored forms in "settings.ini" ("save",
// "keepAlive", "imgPaste", "autosave" and the limits), the document defaults
// and the groups bar's panel height, the browser and proxy preferences under
// the engine's names, and the two numbered search lists with the text forms
// their editors show and take back. Each store step writes a setting only
// when its new value differs from the stored one, and says what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/rgbcolour.h"
#include "core/strutil.h"

class Database;
class IniPropSimple;
class PropSimple;

namespace Prefs {

// Bits of the dialog's change mask.
enum ChangeBit : uint32_t {
  textHistoryChanged = 0x01,
  recentMaxChanged = 0x02,
  autosaveChanged = 0x08,
  favouritesChanged = 0x10,
  contentsLookChanged = 0x20,
  treeLookChanged = 0x40,
  groupsLookChanged = 0x80,
  groupSizeChanged = 0x100,
};

// ---- the Settings page

struct SettingsValues {
  bool autosave = false;
  int autosaveMinutes = 5;
  bool saveWinStates = false;
  bool autoSaveOnExit = false;
  bool saveExternal = false;
  bool quick = false;  // "keepAlive"'s first value
  bool jpg = false;
  bool import = false;
  // The limits as stored (0 when absent or not a number).
  long maxTextHistory = 0, maxRecent = 0, maxSearchCount = 0, webHistory = 0;
};

// The page's starting values from the settings.
SettingsValues readSettingsPage(const PropSimple& settings);

// "save": ten characters from "0000000000", positions 0-2 from the window
// states, 3 from save on exit, 4 from external tabs.
wxString saveFlagsText(bool winStates, bool autoSaveOnExit, bool external);
// "imgPaste": "bmp" or "jpg", a comma, "link" or "import".
wxString imgPasteText(bool jpg, bool import);
// "keepAlive" with its first value replaced by `quick` (0 or 1) and the
// second and third kept (defaults 0, 70, 90); none when the first is unchanged.
std::optional<wxString> keepAliveToStore(const PropSimple& settings, bool quick);

// What storing the Settings page asks of the program besides the settings.
struct SettingsOutcome {
  uint32_t mask = 0;
  bool broadcastTextHistory = false;  // 1431 to every window
  std::optional<int> recentMax;       // RecentList::setMax on the recent files
  bool restartAutosave = false;       // stop the timer, start it when enabled
};
SettingsOutcome storeSettingsPage(PropSimple& settings, const SettingsValues& page);

// ---- the Defaults page

struct FontChoice {
  wxString face;
  int points = 0;
  bool italic = false, bold = false, underlined = false;
};
// "I" for italic, then "B" for bold, then "U" for underlined.
wxString fontStyleLetters(const FontChoice& font);

// The groups bar's "Gsize" for a new groups font whose character height is
// `charHeight` (raised to 16): a list of fewer than two numbers counts as
// -1,25; a panel height outside h + 8 to h + 10 becomes h + 8. None when the
// height stays.
std::optional<std::vector<int32_t>> adjustedGroupSize(std::vector<int32_t> gsize, int charHeight);

// The values the user picked on the Defaults page; an empty optional is a
// box the user did not touch.
struct DefaultsValues {
  bool compress = false;
  std::optional<FontChoice> contentsFont, treeFont, groupsFont;
  std::optional<RgbColour> contentsText, contentsBack, treeText, treeBack;
  std::optional<RgbColour> groupText, groupBack, groupSelText, groupSelBack;
};
// Stores the picked values in the open document's project properties and
// returns the mask bits (0x20 to 0x100); nothing when the document is not open.
// `groupsCharHeight` is the character height of the new groups font.
uint32_t storeDefaultsPage(Database* db, const DefaultsValues& page, int groupsCharHeight);

// ---- the Web page

// The character-set detectors by list index (index 0: none).
inline constexpr int kDetectorCount = 9;
extern const char* const kDetectors[kDetectorCount];
// The index of the stored detector value; 0 when it is not in the table.
int detectorIndex(const wxString& value);
// A cookie list's stored value of a selection: 0 for 0 (and for none), s + 1 otherwise.
int listValueOfSelection(int selection);
// The selections the stored values give: cookies 0 enable / 1 disable;
// lifetime 0 supplied time / 1 session / 2 lifetime.
int cookieSelection(long behavior);
int lifetimeSelection(long policy);

struct WebValues {
  wxString acceptLanguages;
  int detectorSelection = 0;  // -1: none
  wxString charsetDefault;
  bool spellCheck = false;
  wxString dictionary;
  int cookieSelection = 0;    // -1: none
  int lifetimeSelection = 0;  // -1: none
  int lifetimeDays = 0;
};
WebValues readWebPage(const PropSimple& settings);

// One preference to hand to the engine.
struct EnginePref {
  std::string name;
  bool isInt = false;
  wxString text;
  int number = 0;
};
// Stores the changed values in their fixed order and returns them, in that
// order, for the engine.
std::vector<EnginePref> storeWebPage(PropSimple& settings, const WebValues& page);

// ---- the Network page

// The proxy keys in their stored order, the type first.
inline constexpr int kProxyKeyCount = 11;
extern const char* const kProxyKeys[kProxyKeyCount];
// The stored "network.proxy.type" as one of 0, 1, 2, 4 (other values: 0).
int proxyTypeChoice(long stored);
// Stores `texts` (the type as text, then the ten fields in key order) where
// they differ; returns how many keys were written.
int storeNetworkPage(PropSimple& settings, const std::vector<wxString>& texts);

// ---- the favourite files and the two search lists

// The list under the bare key (when present) and then prefix + 1 or 2, ..., to the first gap.
std::vector<wxString> readIniList(const IniPropSimple& settings, const wxString& prefix);
// Removes the old keys and writes the entries, from prefix + 1 (first index
// 1) or from the bare key holding only the first entry's address (first index 0).
void writeIniList(IniPropSimple& settings, const wxString& prefix, int firstIndex,
                  const std::vector<wxString>& entries);

// An entry of a search list as its editor shows it: the name before the
// first comma ("*" when there is no comma) and the address after it.
std::pair<wxString, wxString> searchEntryParts(const wxString& entry);
// The entries of the editor's lines: at most the first 50 lines, each split at
// its first comma, blanks trimmed, a line without an address dropped.
inline constexpr size_t kSearchListMax = 50;
std::vector<wxString> searchEntriesOfLines(const std::vector<wxString>& lines);
// The favourites of the editor's lines: every non-empty line, unchanged.
std::vector<wxString> favouritesOfLines(const std::vector<wxString>& lines);
// The lines of a text field's value (a last line break ends no further line).
using ::textLines;

}  // namespace Prefs
