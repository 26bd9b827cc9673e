#include "webcontrol/model/jsonvalue.h"

#include <cstdlib>

#include "core/utf8text.h"

namespace {

struct Reader {
  const std::string& s;
  size_t i = 0;
  int depth = 0;

  void skipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  bool literal(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s.compare(i, n, word) != 0) return false;
    i += n;
    return true;
  }
  bool hex4(unsigned& c) {
    if (i + 4 > s.size()) return false;
    c = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s[i++];
      c <<= 4;
      if (h >= '0' && h <= '9')
        c |= h - '0';
      else if (h >= 'a' && h <= 'f')
        c |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F')
        c |= h - 'A' + 10;
      else
        return false;
    }
    return true;
  }
  bool escape(std::string& out) {
    if (i >= s.size()) return false;
    char e = s[i++];
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned c;
    if (!hex4(c)) return false;
    if (c >= 0xD800 && c < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
      size_t save = i;
      i += 2;
      unsigned low;
      if (hex4(low) && low >= 0xDC00 && low < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      else
        i = save;
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate cannot be UTF-8
    appendUtf8CodePoint(out, char32_t(c));
    return true;
  }
  bool string(std::string& out) {
    ++i;  // opening quote
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c == '\\') {
        if (!escape(out)) return false;
      } else {
        out += c;
      }
    }
    return false;
  }
  bool value(JsonValue& v) {
    skipBlanks();
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '"') {
      v.type = JsonValue::String;
      return string(v.text);
    }
    if (c == '[') return array(v);
    if (literal("null")) {
      v.type = JsonValue::Null;
      return true;
    }
    if (literal("true")) {
      v.type = JsonValue::Bool;
      v.boolean = true;
      return true;
    }
    if (literal("false")) {
      v.type = JsonValue::Bool;
      v.boolean = false;
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const char* start = s.c_str() + i;
      char* end = nullptr;
      v.type = JsonValue::Number;
      v.number = std::strtod(start, &end);
      i += end - start;
      return end != start;
    }
    return false;
  }
  bool array(JsonValue& v) {
    if (++depth > 2000) return false;
    v.type = JsonValue::Array;
    ++i;
    skipBlanks();
    if (i < s.size() && s[i] == ']') {
      ++i;
      --depth;
      return true;
    }
    for (;;) {
      v.items.emplace_back();
      if (!value(v.items.back())) return false;
      skipBlanks();
      if (i >= s.size()) return false;
      if (s[i] == ',') {
        ++i;
        continue;
      }
      if (s[i] == ']') {
        ++i;
        --depth;
        return true;
      }
      return false;
    }
  }
};

}  // namespace

const JsonValue& JsonValue::at(size_t i) const {
  static const JsonValue none;
  return i < items.size() ? items[i] : none;
}

bool parseJson(const std::string& text, JsonValue& out) {
  out = JsonValue();
  Reader r{text};
  if (!r.value(out)) {
    out = JsonValue();
    return false;
  }
  r.skipBlanks();
  if (r.i != text.size()) {
    out = JsonValue();
    return false;
  }
  return true;
}
