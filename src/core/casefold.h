// Case folding for searches that ignore case, the same in every locale: the
// simple case folding of Unicode (each code point to one code point, from
// the Unicode data; see tools/casefoldtable.py), and a finder that searches
// UTF-8 bytes with it without converting or copying the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

// The code point of the non-ASCII c under simple case folding.
char32_t foldCaseNonAscii(char32_t c);
// The folded code point: "A" and "a" give "a", "Ä" "ä", "ẞ" "ß", "Σ" and "ς" "σ".
inline char32_t foldCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return foldCaseNonAscii(c);
}
// Every code point whose fold equals the fold of c, c included, ascending.
std::vector<char32_t> caseVariants(char32_t c);

// Finds a pattern in UTF-8 text, exactly or with both sides case-folded
// code point by code point. A byte that does not begin a valid UTF-8
// sequence reads as one U+FFFD, as the lossy decoder reads it (inside a
// match; a match never begins at such a byte). An empty pattern is never
// found.
class Utf8Finder {
 public:
  Utf8Finder(const wxString& pattern, bool caseSensitive);
  // The first occurrence that begins at byte `from` or later: true with its
  // byte range [begin, end) in `text` (without case, its length in bytes may
  // differ from the pattern's).
  bool find(std::string_view text, size_t from, size_t& begin, size_t& end) const;
  bool contains(std::string_view text) const {
    size_t begin, end;
    return find(text, 0, begin, end);
  }

 private:
  bool matchesAt(std::string_view text, size_t at, size_t& end) const;

  bool caseSensitive;
  std::string exact;               // the pattern's UTF-8 bytes
  std::vector<char32_t> folded;    // the pattern's folded code points
  bool leads[256] = {};            // first bytes of every code point that folds to folded[0]
  int singleLead = -1;             // the one such byte when there is just one, else -1
  unsigned char fewLeads[4] = {};  // the lead bytes when there are at most four
  int leadCount = 0;               // how many of fewLeads are set; 0 for more than four
  size_t nextLead(const unsigned char* bytes, size_t at, size_t size) const;
};
