// A store of text values by text key, with typed helpers that work on any store.
#pragma once

#include <vector>

#include <wx/string.h>

#include "core/rgbcolour.h"

class PropSimple {
 public:
  virtual ~PropSimple() = default;
  // The value stored under the key; the empty string when it is absent.
  virtual wxString get(const wxString& key) const = 0;
  // Stores the value under the key.
  virtual void set(const wxString& key, const wxString& value) = 0;
  // Erases the key; false when it was absent.
  virtual bool remove(const wxString& key) = 0;

  // The whole value as a decimal integer (leading blanks and a sign allowed);
  // 0 when absent, empty, followed by anything, or outside the 32-bit range.
  long getInt(const wxString& key) const;
  // Splits the value at "," into at most n trimmed pieces, each giving its
  // leading decimal integer (0 when none); returns how many were stored.
  // Places beyond those keep the caller's values.
  int getInts(const wxString& key, int* values, int n) const;
  // Every piece of the value, converted as by getInts; empty when absent.
  std::vector<int> getIntVector(const wxString& key) const;
  // "RRGGBB" as a colour; the null colour when the value is absent or empty.
  RgbColour getColour(const wxString& key) const;
  // Stores n as "%d".
  void setInt(const wxString& key, int n);
  // Stores the n values as "%d" joined by ","; n <= 0 stores the empty string.
  void setInts(const wxString& key, const int* values, int n);
};

// The conversions behind the typed helpers, for stores that keep the text elsewhere.
long intFromText(const wxString& text);
std::vector<int> intsFromText(const wxString& text, size_t maxCount = size_t(-1));
wxString textFromInts(const int* values, int n);
// n as "%d" writes it, without going through the formatter (node headers
// take several numbers for every node made).
wxString textFromInt(long long n);
