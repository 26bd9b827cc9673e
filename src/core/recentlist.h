// A most-recent-first list of strings kept in a settings store under the
// numbered keys prefix1, prefix2, ... (no gaps; the key after the last entry
// does not exist).
#pragma once

#include <deque>

#include <wx/string.h>

class IniPropSimple;

class RecentList {
 public:
  using const_iterator = std::deque<wxString>::const_iterator;

  // Reads prefix1, prefix2, ... from `store` (not owned; may be null) up to the
  // first missing key. The maximum is 10, or the number read when more.
  RecentList(IniPropSimple* store, const wxString& prefix);

  // Moves an equal entry to the front or inserts the entry there, dropping the
  // last one beyond the maximum; false, changing nothing, when it was already first.
  bool add(const wxString& entry);
  // Removes the entry at the index when there is one; marks the list changed either way.
  void removeAt(size_t index);
  // Removes every entry and marks the list changed.
  void clear();
  // Appends at the end: no search for an equal entry, no maximum, no change mark.
  void append(const wxString& entry);
  // Sets the maximum (at least 1) and drops entries beyond it; no change mark.
  void setMax(int n);
  // When changed, writes the entries to prefix1..prefixN and removes the keys
  // prefixN+1, ... that follow without a gap.
  void save();

  size_t count() const { return entries.size(); }
  const wxString& at(size_t index) const { return entries[index]; }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  int maximum() const { return max; }
  bool isChanged() const { return changed; }

 private:
  wxString keyOf(size_t position) const;  // 1-based

  std::deque<wxString> entries;
  IniPropSimple* store;
  wxString prefix;
  int max = 10;
  bool changed = false;
};

// The favourite documents ("favourite") and the recent files ("recentfile"),
// created by start-up over settingsIni.
extern RecentList* favouriteFiles;
extern RecentList* recentFiles;
