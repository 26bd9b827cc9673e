#include "core/propsimple.h"

#include <charconv>
#include <climits>

#include "core/tokenizer.h"

static bool isDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

static bool isLeadingSpace(wxUniChar c) {
  wxUniChar::value_type v = c.GetValue();
  return v == ' ' || (v >= 9 && v <= 13);
}

// Reads an optional sign and the decimal digits that follow at `pos`; sets
// `digits` to how many there were and `value` to the number, clamped just
// beyond the 32-bit range so that an overflow is seen.
static long long readSignedDecimal(const wxString& text, size_t& pos, size_t& digits) {
  bool negative = false;
  if (pos < text.length() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  long long value = 0;
  digits = 0;
  for (; pos < text.length() && isDigit(text[pos]); ++pos, ++digits)
    if (value <= INT_MAX + 1LL) value = value * 10 + (text[pos].GetValue() - '0');
  return negative ? -value : value;
}

static bool in32Bits(long long v) { return v >= INT_MIN && v <= INT_MAX; }

long intFromText(const wxString& text) {
  size_t pos = 0, digits = 0;
  while (pos < text.length() && isLeadingSpace(text[pos])) ++pos;
  long long value = readSignedDecimal(text, pos, digits);
  if (digits == 0 || pos != text.length() || !in32Bits(value)) return 0;
  return long(value);
}

static int leadingInt(const wxString& piece) {
  size_t pos = 0, digits = 0;
  long long value = readSignedDecimal(piece, pos, digits);
  return digits > 0 && in32Bits(value) ? int(value) : 0;
}

std::vector<int> intsFromText(const wxString& text, size_t maxCount) {
  std::vector<int> out;
  Tokenizer pieces(text, ",");
  while (!pieces.atEnd() && out.size() < maxCount) out.push_back(leadingInt(pieces.nextToken()));
  return out;
}

// The decimal digits of n (with a leading '-') appended to `out`.
static void appendDecimal(wxString& out, long long n) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  for (const char* c = digits; c < end; ++c) out += wxUniChar(*c);
}

wxString textFromInt(long long n) {
  wxString text;
  appendDecimal(text, n);
  return text;
}

wxString textFromInts(const int* values, int n) {
  wxString text;
  if (n > 0) text.reserve(size_t(n) * 8);
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    appendDecimal(text, values[i]);
  }
  return text;
}

long PropSimple::getInt(const wxString& key) const { return intFromText(get(key)); }

int PropSimple::getInts(const wxString& key, int* values, int n) const {
  if (n <= 0) return 0;
  std::vector<int> read = intsFromText(get(key), size_t(n));
  for (size_t i = 0; i < read.size(); ++i) values[i] = read[i];
  return int(read.size());
}

std::vector<int> PropSimple::getIntVector(const wxString& key) const { return intsFromText(get(key)); }

RgbColour PropSimple::getColour(const wxString& key) const { return parseColourHex(get(key)); }

void PropSimple::setInt(const wxString& key, int n) { set(key, wxString::Format("%d", n)); }

void PropSimple::setInts(const wxString& key, const int* values, int n) { set(key, textFromInts(values, n)); }
