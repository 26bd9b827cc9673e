#include "html/pastefilter.h"

#include <cstring>

#include "core/nodepageaddress.h"
#include "core/utf8text.h"
#include "html/htmlparser.h"

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lowerAscii(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The attribute of that lower-case name, whatever case the tag wrote it in.
TagAttributes::iterator findAttribute(TagAttributes& attributes, const char* name) {
  for (auto it = attributes.begin(); it != attributes.end(); ++it)
    if (lowered(it->first) == name) return it;
  return attributes.end();
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void writeTag(std::string& out, const std::string& name, const TagAttributes& attributes) {
  out += '<';
  out += name;
  for (const auto& [key, value] : attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    for (char c : value) c == '"' ? void(out += "&quot;") : void(out += c);
    out += '"';
  }
  out += '>';
}

// Where the element that starts after `p` ends: after its end tag "</name"
// (any case) and the next ">", else the end.
const char* afterEndTag(const char* p, const char* end, std::string_view name) {
  for (const char* lt = p; (lt = static_cast<const char*>(std::memchr(lt, '<', end - lt))) != nullptr; ++lt) {
    if (end - lt < 2 + std::ptrdiff_t(name.size()) || lt[1] != '/') continue;
    if (lowered(std::string_view(lt + 2, name.size())) != name) continue;
    const char* gt = static_cast<const char*>(std::memchr(lt, '>', end - lt));
    return gt ? gt + 1 : end;
  }
  return end;
}

const char* afterDeclaration(const char* lt, const char* end) {
  std::string_view rest(lt, end - lt);
  if (startsWith(rest, "<!--")) {
    // Where a browser ends the comment: "<!-->" and "<!--->" are whole
    // comments, and "--!>" ends one as "-->" does.
    if (startsWith(rest.substr(4), ">")) return lt + 5;
    if (startsWith(rest.substr(4), "->")) return lt + 6;
    const size_t close = rest.find("-->", 4), bang = rest.find("--!>", 4);
    if (bang < close) return lt + bang + 4;
    return close == std::string_view::npos ? end : lt + close + 3;
  }
  size_t gt = rest.find('>', 2);
  return gt == std::string_view::npos ? end : lt + gt + 1;
}

// Copies [p, end) to `out`, handing every start tag to `change`, which tells
// whether it changed the tag (then written rebuilt) or asks for the whole
// element to go (dropElement).
enum class TagChange { kept, changed, dropElement };

template <class Change>
std::string rewriteTags(std::string_view html, Change&& change) {
  std::string out;
  out.reserve(html.size());
  const char* p = html.data();
  const char* end = p + html.size();
  std::string name;
  TagAttributes attributes;
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!lt) {
      out.append(p, end);
      break;
    }
    out.append(p, lt);
    const char* next = lt + 1;
    if (next < end && isAsciiLetter(*next)) {
      attributes.clear();
      const char* after = parseTag(next, end, name, attributes);
      switch (change(lowered(name), attributes)) {
        case TagChange::kept: out.append(lt, after); break;
        case TagChange::changed: writeTag(out, name, attributes); break;
        case TagChange::dropElement: after = afterEndTag(after, end, lowered(name)); break;
      }
      p = after;
      continue;
    }
    p = next < end && (*next == '!' || *next == '?') ? afterDeclaration(lt, end) : next;
    out.append(lt, p);
  }
  return out;
}

// ---- script addresses

void appendCodePoint(std::string& out, unsigned long c) {
  if (c == 0 || c > 0x10FFFF) c = 0xFFFD;
  appendUtf8CodePoint(out, char32_t(c));
}

// The value as a browser reads an address from it: character references
// decoded (numeric ones, and the named ones that can spell a scheme), then
// blanks and control characters removed, in lower case.
std::string addressAsRead(std::string_view value) {
  std::string decoded;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') {
      decoded += value[i];
      continue;
    }
    size_t j = i + 1;
    if (j < value.size() && value[j] == '#') {
      ++j;
      const bool hex = j < value.size() && (value[j] == 'x' || value[j] == 'X');
      if (hex) ++j;
      unsigned long code = 0;
      size_t digits = 0;
      for (int d; j < value.size() && (d = digitValue(value[j])) >= 0 && (hex || d < 10); ++j, ++digits)
        if (code < 0x110000) code = code * (hex ? 16 : 10) + unsigned(d);
      if (!digits) {
        decoded += '&';
        continue;
      }
      if (j < value.size() && value[j] == ';') ++j;
      appendCodePoint(decoded, code);
      i = j - 1;
      continue;
    }
    static const std::pair<const char*, char> named[] = {
        {"colon;", ':'}, {"tab;", '\t'}, {"newline;", '\n'}, {"amp;", '&'}};
    bool found = false;
    for (const auto& [entity, c] : named) {
      const size_t n = strlen(entity);
      if (lowered(value.substr(j, n)) == entity) {
        decoded += c;
        i = j + n - 1;
        found = true;
        break;
      }
    }
    if (!found) decoded += '&';
  }
  std::string address;
  for (char c : decoded)
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F) address += lowerAscii(c);
  return address;
}

bool isAddressAttribute(const std::string& name) {
  static const char* names[] = {"href",   "src",        "action", "formaction", "xlink:href", "data",
                                "poster", "background", "cite",   "codebase",   "lowsrc",     "dynsrc"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

bool runsScript(const std::string& value) {
  const std::string address = addressAsRead(value);
  return startsWith(address, "javascript:") || startsWith(address, "vbscript:");
}

// ---- own addresses

// The length of "http://localhost:PORT" or "http://127.0.0.1:PORT" at the
// start of the address (this port), 0 when it does not begin so; `loopback`
// tells the numeric form.
size_t ownOriginLength(std::string_view address, uint16_t port, bool& loopback) {
  if (startsWith(address, "http://localhost:")) {
    loopback = false;
  } else if (startsWith(address, "http://127.0.0.1:")) {
    loopback = true;
  } else {
    return 0;
  }
  const std::string digits = std::to_string(port);
  const size_t at = 17;
  if (address.substr(at, digits.size()) != digits) return 0;
  const size_t end = at + digits.size();
  if (end < address.size() && address[end] != '/') return 0;
  return end;
}

// The serial of "/doc/SERIAL/GROUP/" at `at` and the position after it; 0 when not.
int32_t documentPath(std::string_view address, size_t at, size_t& restAt) {
  if (address.substr(at, kNodePagePath.size()) != kNodePagePath) return 0;
  const size_t pathAt = at + kNodePagePath.size();
  const auto folder = splitNodePageFolder(address.substr(pathAt));
  if (!folder || !isWholeNodePageNumber(folder->serial) || !isWholeNodePageNumber(folder->group)) return 0;
  restAt = pathAt + folder->restAt;
  return nodePageNumber(folder->serial);
}

bool localizeAddress(std::string& value, uint16_t port, int32_t sourceSerial) {
  bool loopback = false;
  const size_t origin = ownOriginLength(value, port, loopback);
  if (!origin) return false;
  size_t restAt = 0;
  if (sourceSerial && documentPath(value, origin, restAt) == sourceSerial && restAt < value.size()) {
    value = value.substr(restAt);
    return true;
  }
  if (!loopback) return false;
  value = "http://localhost:" + value.substr(17);
  return true;
}

}  // namespace

std::string sanitizePastedHtml(std::string_view html) {
  return rewriteTags(html, [](const std::string& name, TagAttributes& attributes) {
    if (name == "script") return TagChange::dropElement;
    bool changed = false;
    for (auto it = attributes.begin(); it != attributes.end();) {
      const std::string key = lowered(it->first);
      // "srcdoc" is a whole page of markup, its scripts included.
      if (startsWith(key, "on") || key == "srcdoc" || (isAddressAttribute(key) && runsScript(it->second))) {
        it = attributes.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    return changed ? TagChange::changed : TagChange::kept;
  });
}

std::string localizeOwnAddresses(std::string_view html, uint16_t port, int32_t sourceSerial) {
  return rewriteTags(html, [&](const std::string& name, TagAttributes& attributes) {
    bool changed = false;
    if (name == "a") {
      auto href = findAttribute(attributes, "href");
      if (href != attributes.end()) changed |= localizeAddress(href->second, port, sourceSerial);
    } else if (name == "img") {
      auto src = findAttribute(attributes, "src");
      if (src != attributes.end() && findAttribute(attributes, "_src") != attributes.end()) {
        attributes.erase(src);
        changed = true;
      } else if (src != attributes.end()) {
        changed |= localizeAddress(src->second, port, sourceSerial);
      }
    }
    return changed ? TagChange::changed : TagChange::kept;
  });
}

std::string firstOwnDocumentAddress(std::string_view html, uint16_t port) {
  std::string found;
  rewriteTags(html, [&](const std::string& name, TagAttributes& attributes) {
    const char* key = name == "a" ? "href" : name == "img" ? "src" : nullptr;
    if (!key || !found.empty()) return TagChange::kept;
    auto it = findAttribute(attributes, key);
    bool loopback = false;
    size_t restAt = 0;
    if (it != attributes.end()) {
      const size_t origin = ownOriginLength(it->second, port, loopback);
      if (origin && documentPath(it->second, origin, restAt)) found = it->second;
    }
    return TagChange::kept;
  });
  return found;
}
