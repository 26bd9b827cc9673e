#include "core/tokenizer.h"

static bool isAsciiSpace(wxUniChar c) {
  wxUniChar::value_type v = c.GetValue();
  return v == ' ' || (v >= 9 && v <= 13);
}

wxString trimAsciiSpace(const wxString& text) {
  size_t begin = 0, end = text.length();
  while (begin < end && isAsciiSpace(text[begin])) ++begin;
  while (end > begin && isAsciiSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

Tokenizer::Tokenizer(const wxString& source, const wxString& delimiters)
    : source(source), delimiters(delimiters) {}

wxString Tokenizer::nextToken() {
  size_t start = position;
  lastDelimiter = 0;
  while (position < source.length()) {
    wxUniChar c = source[position];
    if (isDelimiter(c)) {
      lastDelimiter = c;
      break;
    }
    ++position;
  }
  wxString token = source.substr(start, position - start);
  if (lastDelimiter != 0) ++position;
  return trimAsciiSpace(token);
}

bool Tokenizer::isDelimiter(wxUniChar ch) const { return delimiters.find(ch) != wxString::npos; }

bool Tokenizer::skipChar(wxUniChar ch) {
  if (position >= source.length() || source[position] != ch) return false;
  ++position;
  return true;
}

bool Tokenizer::isBlank(wxUniChar ch) { return ch == '\t' || ch == '\n' || ch == ' '; }

void Tokenizer::skipBlanks() {
  while (position < source.length() && isBlank(source[position])) ++position;
}
