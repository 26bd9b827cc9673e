// Reads a string piece by piece up to any of a set of delimiter characters.
#pragma once

#include <wx/string.h>

class Tokenizer {
 public:
  // Reads `source`, which must outlive the tokenizer (it is not copied);
  // every character of `delimiters` ends a token.
  Tokenizer(const wxString& source, const wxString& delimiters);

  // The characters up to the next delimiter or the end, trimmed of ASCII
  // white space; the delimiter is consumed and kept in lastDelimiter (0 at the end).
  wxString nextToken();
  // True once the whole source has been read.
  bool atEnd() const { return position >= source.length(); }
  bool isDelimiter(wxUniChar ch) const;
  // Consumes the next character when it is `ch`; false (nothing consumed) otherwise.
  bool skipChar(wxUniChar ch);
  // Tab, line feed and blank only (a CR is no blank here).
  static bool isBlank(wxUniChar ch);
  // Consumes blanks in the sense of isBlank.
  void skipBlanks();

  wxUniChar lastDelimiter = 0;

 private:
  const wxString& source;
  wxString delimiters;
  size_t position = 0;
};

// Trims ASCII white space (blank, tab, LF, CR, VT, FF) at both ends.
wxString trimAsciiSpace(const wxString& text);
