// A PropSimple over a key=value text file, held in memory and guarded by its
// own lock; the three program-wide stores and the text-table lookup.
//
// File format (UTF-8; lines end at LF, CR LF or CR): empty lines and lines whose
// very first character is "#" or ";" are skipped; any other line splits at its
// first "=" into key and value, nothing trimmed; a line without "=" is skipped.
// A key ending in "$" loses the "$" and its value turns backslash-n into a line
// feed and then backslash-t into a tab. The last occurrence of a key wins.
// Saving writes one "key=value" line per entry in key order; a value holding a
// line break or a tab is written in the "$" form so that it reads back the same.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "core/propsimple.h"

// Keys ordered by plain comparison of character codes (upper case first).
using PropTable = std::map<wxString, wxString>;

class IniPropSimple : public PropSimple {
 public:
  // Reads the file at `path`; an empty path or an unreadable file gives an
  // empty store that is never saved (loaded false).
  explicit IniPropSimple(const wxString& path);

  wxString get(const wxString& key) const override;
  // Stores the value and marks the store changed (also when it is unchanged).
  void set(const wxString& key, const wxString& value) override;
  // Erases the key and marks the store changed; false, changing nothing, when absent.
  bool remove(const wxString& key) override;
  // True when the key is present, also with an empty value.
  bool contains(const wxString& key) const;
  // Writes the file back when it was loaded and has changed: the new content
  // goes to path + ".$$$" and is flushed to disk, the old file is kept as
  // path + ".OLD", then the new one is renamed over the path. Returns false
  // when nothing was replaced (the ".$$$" file then holds the new content
  // when it was written whole).
  bool save();

  // A copy of the whole table, taken under the lock.
  PropTable snapshot() const;
  bool isLoaded() const { return loaded; }
  bool isDirty() const;
  // Changes with every set or remove; unique in the process (a store made
  // later never shows an earlier store's version), so that what is built
  // from the values can be kept while it matches.
  uint64_t version() const { return version_.load(std::memory_order_acquire); }

  // Parses file content by the format above into `table` (later lines win).
  static void parse(const std::string& bytes, PropTable& table);
  // The file content that save() writes for `table`.
  static std::string serialize(const PropTable& table);

 private:
  bool loaded = false;
  PropTable table;
  wxString path;
  bool dirty = false;
  // Readers (every page served reads settings) share it; changes take it alone.
  mutable std::shared_mutex lock;
  std::atomic<uint64_t> version_;
};

// The program-wide stores, created by start-up and deleted at exit: user
// settings ("settings.ini"), document defaults ("project.ini") and the text table.
extern IniPropSimple* settingsIni;
extern IniPropSimple* projectIni;
extern IniPropSimple* constantsIni;

// The flags of the setting "save" by their position (from 1): a row of
// characters, "1" for on, a missing one counting as "0".
enum class SaveFlag : size_t {
  windowLayout = 1,   // a window keeps its position, size and panes in the document
  tabsAndGroups = 2,  // and its tabs, selected group and the groups' tree states
  saveOnClose = 4,    // '0' asks on close, '1' saves even without a file name, other: saves
  outsideTabs = 5,    // tabs that show outside web addresses are kept too
};
// The flag's character in settingsIni's "save"; '0' when missing or no settings are loaded.
wxChar saveFlag(SaveFlag flag);

// The text of a key in the text table; the empty string when the key is
// missing or no table is loaded. A key that a loaded table lacks is a fault
// of the installation or the program: it is reported once per process, by
// the missing-text reporter below.
wxString constantText(const wxString& key);
// The text of a key that may be absent on purpose (a list read up to its
// first gap); an absent key is never reported.
wxString optionalConstantText(const wxString& key);

// Receives each key that a loaded text table lacks, once per key and process,
// on the thread that looked it up. The default reporter writes the line
// missingTextLine followed by the key to the toolkit's log (standard error in
// the program) and to the program's log; test programs install one that
// fails the running test. Returns the previous reporter.
using MissingTextReporter = void (*)(const wxString& key);
MissingTextReporter setMissingTextReporter(MissingTextReporter reporter);
extern const char* const missingTextLine;

// The text-table file of `folder` for a language whose canonical name is
// `languageName` (for example "de_DE"): folder + "constants_" + its first two
// characters + ".ini" when that file exists, otherwise folder + "constants.ini".
wxString textTablePath(const wxString& folder, const wxString& languageName);
// textTablePath for the system language as the toolkit's locale support
// reports it ("constants.ini" when the toolkit does not know the language).
wxString systemTextTablePath(const wxString& folder);
