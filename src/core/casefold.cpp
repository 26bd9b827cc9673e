#include "core/casefold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/utf8text.h"

namespace {
#include "core/casefoldtable.inc"

// Every code point that folds to another, by its fold (made once).
const std::multimap<char32_t, char32_t>& unfoldings() {
  static const std::multimap<char32_t, char32_t> table = [] {
    std::multimap<char32_t, char32_t> m;
    for (char32_t c = 0; c < kFoldLimit; ++c) {
      char32_t f = foldCase(c);
      if (f != c) m.emplace(f, c);
    }
    return m;
  }();
  return table;
}

// The code point at text[at] and its length; an invalid byte is U+FFFD of length 1.
inline size_t codePointAt(std::string_view text, size_t at, char32_t& c) {
  unsigned char b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) {
    c = b;
    return 1;
  }
  size_t n = utf8SequenceAt(reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at, c);
  if (n == 0) {
    c = 0xFFFD;
    return 1;
  }
  return n;
}

}  // namespace

char32_t foldCaseNonAscii(char32_t c) {
  if (c >= kFoldLimit) return c;
  return char32_t(int32_t(c) + kFoldDelta[kFoldBlockOf[c >> kFoldBlockShift]][c & 127]);
}

std::vector<char32_t> caseVariants(char32_t c) {
  char32_t f = foldCase(c);
  std::vector<char32_t> out{f};
  auto [first, last] = unfoldings().equal_range(f);
  for (auto it = first; it != last; ++it) out.push_back(it->second);
  std::sort(out.begin(), out.end());
  return out;
}

Utf8Finder::Utf8Finder(const wxString& pattern, bool caseSensitive)
    : caseSensitive(caseSensitive), exact(encodeUtf8(pattern)) {
  if (caseSensitive || exact.empty()) return;
  for (size_t at = 0; at < exact.size();) {
    char32_t c;
    at += codePointAt(exact, at, c);
    folded.push_back(foldCase(c));
  }
  int count = 0;
  for (char32_t variant : caseVariants(folded[0])) {
    std::string bytes;
    appendUtf8CodePoint(bytes, variant);
    unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (!leads[lead]) ++count;
    leads[lead] = true;
    singleLead = lead;
  }
  if (count != 1) singleLead = -1;
  for (int b = 0; b < 256; ++b)
    if (leads[b] && leadCount < int(sizeof fewLeads)) fewLeads[leadCount++] = static_cast<unsigned char>(b);
  if (count > int(sizeof fewLeads)) leadCount = 0;
}

// The first position at or after `at` whose byte is one of the lead bytes;
// `size` when there is none.
size_t Utf8Finder::nextLead(const unsigned char* bytes, size_t at, size_t size) const {
  if (singleLead >= 0) {
    const void* hit = std::memchr(bytes + at, singleLead, size - at);
    return hit ? size_t(static_cast<const unsigned char*>(hit) - bytes) : size;
  }
#if defined(__SSE2__)
  // A few lead bytes (a letter's two cases, a third form such as the Kelvin
  // sign's): compared sixteen bytes at a time.
  if (leadCount > 0) {
    __m128i want[sizeof fewLeads];
    for (int k = 0; k < leadCount; ++k) want[k] = _mm_set1_epi8(static_cast<char>(fewLeads[k]));
    for (; size - at >= 16; at += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      __m128i hit = _mm_cmpeq_epi8(v, want[0]);
      for (int k = 1; k < leadCount; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, want[k]));
      if (int mask = _mm_movemask_epi8(hit)) return at + size_t(__builtin_ctz(unsigned(mask)));
    }
  }
#endif
  while (at < size && !leads[bytes[at]]) ++at;
  return at;
}

bool Utf8Finder::matchesAt(std::string_view text, size_t at, size_t& end) const {
  for (char32_t want : folded) {
    if (at >= text.size()) return false;
    char32_t c;
    at += codePointAt(text, at, c);
    if (foldCase(c) != want) return false;
  }
  end = at;
  return true;
}

bool Utf8Finder::find(std::string_view text, size_t from, size_t& begin, size_t& end) const {
  if (exact.empty() || from >= text.size()) return false;
  if (caseSensitive) {
    // UTF-8 is self-synchronising: a byte match of a valid pattern is a match of its characters.
    size_t at = text.find(exact, from);
    if (at == std::string_view::npos) return false;
    begin = at;
    end = at + exact.size();
    return true;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t at = from; at < size; ++at) {
    at = nextLead(bytes, at, size);
    if (at == size) return false;
    if (matchesAt(text, at, end)) {
      begin = at;
      return true;
    }
  }
  return false;
}
