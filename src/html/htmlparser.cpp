#include "html/htmlparser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tag and attribute patterns of this tokenizer are matched by hand rather
// than with a regular-expression engine: the results are those of a
// backtracking engine on the patterns named in each function ("." matching
// any byte, line feeds included), but in linear time and without recursion,
// so that a megabyte-long "tag" (an unterminated comment) costs nothing
// special and cannot exhaust the stack. Matching is byte-wise; every
// delimiter is ASCII, so UTF-8 text is never split.

namespace {

constexpr size_t npos = std::string_view::npos;

bool isRegexSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "^/ *(.+?) *$": an end tag; `name` is the text after "/" without the spaces
// around it. Text of spaces only gives a name of one space; "/" alone fails.
bool matchEndTag(std::string_view tag, std::string_view& name) {
  if (tag.size() < 2 || tag[0] != '/') return false;
  std::string_view rest = tag.substr(1);
  size_t first = rest.find_first_not_of(' ');
  if (first == npos) {
    name = rest.substr(rest.size() - 1);
    return true;
  }
  size_t last = rest.find_last_not_of(' ');
  name = rest.substr(first, last - first + 1);
  return true;
}

struct StartTagMatch {
  std::string_view name;
  std::string_view attributes;  // empty when the optional group did not take part
  bool closed = false;          // the tag text ended in "/" after its attributes
};

// "^([^ ]+) *(.+?)? *(/)?$": fails only for empty text or text that begins
// with a space. The lazy attribute group leaves out the longest tail of
// spaces (then an optional "/"), but always keeps at least one character, so
// 'br /' is the start tag "br" with attribute text "/", and 'br/' is a start
// tag whose name is "br/".
bool matchStartTag(std::string_view tag, StartTagMatch& m) {
  if (tag.empty() || tag[0] == ' ') return false;
  size_t nameEnd = tag.find(' ');
  if (nameEnd == npos) nameEnd = tag.size();
  m.name = tag.substr(0, nameEnd);
  m.attributes = {};
  m.closed = false;
  size_t start = tag.find_first_not_of(' ', nameEnd);
  if (start == npos) return true;
  std::string_view rest = tag.substr(start);  // non-empty, rest[0] is not a space
  size_t cut = rest.size();
  if (rest.back() == '/') {
    cut = rest.size() - 1;
    while (cut > 0 && rest[cut - 1] == ' ') --cut;
    m.closed = cut > 0;
    if (cut == 0) cut = 1;  // the group takes the lone "/" itself
  } else {
    while (cut > 0 && rest[cut - 1] == ' ') --cut;
  }
  m.attributes = rest.substr(0, cut);
  return true;
}

// Appends the entity or character at text[i] to out; returns the index after
// what was consumed. Only "&" is special here.
size_t appendEntity(std::string_view text, size_t i, std::string& out) {
  struct Entity {
    const char* name;
    size_t length;
    char value;
  };
  static const Entity entities[] = {
      {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&nbsp;", 6, ' '}, {"&quot;", 6, '"'},
  };
  for (const Entity& e : entities) {
    if (text.compare(i, e.length, e.name) == 0) {
      out += e.value;
      return i + e.length;
    }
  }
  out += '&';
  return i + 1;
}

// The first byte of [p, end) that cleaning changes or looks at: "&" and,
// with `spaces`, a line feed or 0xC2 (the lead byte of a no-break space);
// `end` when there is none. Sixteen bytes at a time where the processor has
// the instructions: most text runs hold none of these bytes at all.
const char* findSpecialByte(const char* p, const char* end, bool spaces) {
  if (!spaces) {
    const void* amp = std::memchr(p, '&', size_t(end - p));
    return amp ? static_cast<const char*>(amp) : end;
  }
#if defined(__SSE2__)
  const __m128i amp = _mm_set1_epi8('&'), lineFeed = _mm_set1_epi8('\n'), lead = _mm_set1_epi8('\xC2');
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, amp),
                               _mm_or_si128(_mm_cmpeq_epi8(v, lineFeed), _mm_cmpeq_epi8(v, lead)));
    if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  for (; p < end; ++p)
    if (*p == '&' || *p == '\n' || *p == '\xC2') return p;
  return end;
}

// Appends `run` cleaned: line feeds and UTF-8 no-break spaces become spaces,
// and the known entities are decoded, in one left-to-right pass.
void appendCleanText(std::string_view run, bool spaces, std::string& out) {
  const char* const begin = run.data();
  const char* const end = begin + run.size();
  const char* p = begin;
  while (p < end) {
    const char* special = findSpecialByte(p, end, spaces);
    out.append(p, size_t(special - p));
    if (special == end) break;
    if (*special == '&') {
      size_t at = size_t(special - begin);
      p = begin + appendEntity(run, at, out);
    } else if (*special == '\n') {
      out += ' ';
      p = special + 1;
    } else if (special + 1 < end && special[1] == '\xA0') {
      out += ' ';
      p = special + 2;
    } else {
      out += *special;
      p = special + 1;
    }
  }
}

// `\s*([^=]+)\s*=\s*"([^"]*?)"`, searched repeatedly from `from`; appends
// each match as a pair. The name runs from the search position (less its
// leading white space, but never less than one character) up to the next "=";
// a start whose "=" is not followed by a quoted value fails, and the search
// resumes after that "=", which folds the failed text into the next name.
void appendTagAttributes(std::string_view a, HtmlAttributes& out) {
  size_t n = a.size();
  size_t s = 0;
  while (s < n) {
    if (a[s] == '=') {
      ++s;
      continue;
    }
    size_t eq = a.find('=', s + 1);
    if (eq == npos) return;
    size_t open = eq + 1;
    while (open < n && isRegexSpace(a[open])) ++open;
    if (open >= n || a[open] != '"') {
      s = eq + 1;
      continue;
    }
    size_t close = a.find('"', open + 1);
    if (close == npos) return;  // no later start can find two quotes either
    size_t lead = 0;
    while (s + lead < eq - 1 && isRegexSpace(a[s + lead])) ++lead;
    out.emplace_back(std::string(a.substr(s + lead, eq - s - lead)),
                     std::string(a.substr(open + 1, close - open - 1)));
    s = close + 1;
  }
}

}  // namespace

void HtmlParser::parse(std::string_view html) {
  const char* data = html.data();
  size_t n = html.size();
  size_t pos = 0;
  while (pos < n) {
    const void* lt = std::memchr(data + pos, '<', n - pos);
    if (!lt) {
      handleText(html.substr(pos));
      return;
    }
    size_t open = static_cast<const char*>(lt) - data;
    if (open > pos) handleText(html.substr(pos, open - pos));
    const void* gt = std::memchr(data + open + 1, '>', n - open - 1);
    if (!gt) return;  // an unterminated tag: it and everything after it are dropped
    size_t close = static_cast<const char*>(gt) - data;
    handleTag(html.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
}

void HtmlParser::handleTag(std::string_view tagText) {
  std::string_view name;
  if (matchEndTag(tagText, name)) {
    endTag(name);
    return;
  }
  StartTagMatch m;
  if (!matchStartTag(tagText, m)) return;
  attributeScratch.clear();
  appendTagAttributes(m.attributes, attributeScratch);
  if (m.closed)
    emptyTag(m.name, attributeScratch);
  else
    startTag(m.name, attributeScratch);
}

void HtmlParser::handleText(std::string_view run) {
  // A run that cleaning leaves as it is goes to the handler uncopied.
  const char* special = findSpecialByte(run.data(), run.data() + run.size(), true);
  if (special == run.data() + run.size()) {
    text(run);
    return;
  }
  textScratch.assign(run.data(), size_t(special - run.data()));
  appendCleanText(run.substr(size_t(special - run.data())), true, textScratch);
  text(textScratch);
}

HtmlAttributes parseTagAttributes(std::string_view attributeText) {
  HtmlAttributes attributes;
  appendTagAttributes(attributeText, attributes);
  return attributes;
}

std::string decodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendCleanText(text, false, out);
  return out;
}

namespace {

// Byte classes of the start-tag reader: white space, and each set of stops
// with white space.
enum : uint8_t { kTagSpace = 1, kNameStop = 2, kAttributeNameStop = 4, kValueStop = 8 };

constexpr std::array<uint8_t, 256> tagByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'})
    classes[c] = kTagSpace | kNameStop | kAttributeNameStop | kValueStop;
  classes['/'] |= kNameStop | kAttributeNameStop;
  classes['>'] |= kNameStop | kAttributeNameStop | kValueStop;
  classes['='] |= kAttributeNameStop;
  return classes;
}
constexpr std::array<uint8_t, 256> tagBytes = tagByteClasses();

bool hasClass(char c, uint8_t classes) { return tagBytes[static_cast<unsigned char>(c)] & classes; }

// The first byte at or after p of one of the classes.
const char* scanUntil(const char* p, const char* end, uint8_t stops) {
  while (p < end && !hasClass(*p, stops)) ++p;
  return p;
}

const char* skipTagSpace(const char* p, const char* end) {
  while (p < end && hasClass(*p, kTagSpace)) ++p;
  return p;
}

bool nameLess(const TagAttributes::value_type& a, const TagAttributes::value_type& b) {
  return a.first < b.first;
}

}  // namespace

TagAttributes::TagAttributes(std::initializer_list<value_type> pairs) {
  for (const value_type& pair : pairs) (*this)[pair.first] = pair.second;
}

TagAttributes::iterator TagAttributes::find(std::string_view name) {
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->first == name) return it;
  return items.end();
}

TagAttributes::const_iterator TagAttributes::find(std::string_view name) const {
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->first == name) return it;
  return items.end();
}

std::string& TagAttributes::operator[](std::string_view name) {
  auto it = items.begin();
  while (it != items.end() && std::string_view(it->first) < name) ++it;
  if (it != items.end() && it->first == name) return it->second;
  return items.emplace(it, std::string(name), std::string())->second;
}

size_t TagAttributes::erase(std::string_view name) {
  auto it = find(name);
  if (it == items.end()) return 0;
  items.erase(it);
  return 1;
}

void TagAttributes::sortRead(bool* repeated) {
  // Stable, so that of a repeated name the last one read stays last.
  if (items.size() > 1 && !std::is_sorted(items.begin(), items.end(), nameLess))
    std::stable_sort(items.begin(), items.end(), nameLess);
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + 1 < items.size() && items[i].first == items[i + 1].first) {
      if (repeated) *repeated = true;
      continue;
    }
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.resize(kept);
}

const char* parseTag(const char* p, const char* end, std::string& name, TagAttributes& attributes,
                     bool* repeated) {
  attributes.clear();
  if (repeated) *repeated = false;
  const char* nameEnd = scanUntil(p, end, kNameStop);
  name.assign(p, nameEnd);
  p = nameEnd;
  std::vector<TagAttributes::value_type>& read = attributes.items;
  while (true) {
    while (p < end && (hasClass(*p, kTagSpace) || *p == '/')) ++p;
    if (p >= end || *p == '>') break;
    // A name may begin with "=" (an attribute written '=x' is named "=x").
    const char* start = p;
    p = scanUntil(p + 1, end, kAttributeNameStop);
    TagAttributes::value_type& attribute = read.emplace_back(std::string(start, p), std::string());
    p = skipTagSpace(p, end);
    if (p < end && *p == '=') {
      p = skipTagSpace(p + 1, end);
      if (p < end && (*p == '"' || *p == '\'')) {
        const char* close = static_cast<const char*>(std::memchr(p + 1, *p, end - p - 1));
        const char* valueEnd = close ? close : end;
        attribute.second.assign(p + 1, valueEnd);
        p = close ? close + 1 : end;
      } else {
        const char* valueEnd = scanUntil(p, end, kValueStop);
        attribute.second.assign(p, valueEnd);
        p = valueEnd;
      }
    }
  }
  attributes.sortRead(repeated);
  return p >= end ? end : p + 1;
}
