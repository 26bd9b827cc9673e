#include "html/pastefilter.h"

#include <cstring>
#include <vector>

#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/utf8text.h"
#include "html/htmlparser.h"

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out;
  assignAsciiLowered(out, text);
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

// What `change` learns about a tag besides its name and attributes.
struct TagFacts {
  bool repeated = false;     // an attribute name came twice (parseTag keeps the last value)
  std::string_view content;  // a style element: its text up to its end tag
};

// The text of a raw-text element that starts after `p`: up to its end tag.
std::string_view rawTextContent(const char* p, const char* end, std::string_view name) {
  for (const char* lt = p; (lt = static_cast<const char*>(std::memchr(lt, '<', end - lt))) != nullptr; ++lt)
    if (end - lt >= 2 + std::ptrdiff_t(name.size()) && lt[1] == '/' &&
        lowered(std::string_view(lt + 2, name.size())) == name)
      return std::string_view(p, lt - p);
  return std::string_view(p, end - p);
}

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
      TagFacts facts;
      const char* after = parseTag(next, end, name, attributes, &facts.repeated);
      const std::string element = lowered(name);
      if (element == "style") facts.content = rawTextContent(after, end, element);
      switch (change(element, attributes, facts)) {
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

// The attribute value with its character references decoded: numeric ones,
// and the named ones that can spell an address (a scheme, a path, a host).
std::string decodeReferences(std::string_view value) {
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
        {"colon;", ':'},  {"tab;", '\t'},   {"newline;", '\n'}, {"amp;", '&'},   {"sol;", '/'},
        {"bsol;", '\\'},  {"period;", '.'}, {"percnt;", '%'},   {"quest;", '?'}, {"num;", '#'},
        {"commat;", '@'}, {"lpar;", '('},   {"rpar;", ')'},     {"quot;", '"'},  {"apos;", '\''},
        {"equals;", '='}, {"semi;", ';'},   {"comma;", ','},    {"lowbar;", '_'}};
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
  return decoded;
}

// Text as a browser reads an address from it: blanks and control
// characters removed, in lower case.
std::string normalizedAddress(std::string_view text) {
  std::string address;
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F) address += lowerAscii(c);
  return address;
}

// The attribute value as a browser reads an address from it.
std::string addressAsRead(std::string_view value) { return normalizedAddress(decodeReferences(value)); }

bool isAddressAttribute(std::string_view name) {
  static constexpr std::string_view names[] = {"href",       "src",      "action", "formaction",
                                               "xlink:href", "data",     "poster", "background",
                                               "cite",       "codebase", "lowsrc", "dynsrc"};
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// Whether the address read from a value without character references
// (blanks and control characters removed, in lower case) begins with the
// lower-case `prefix`; the same as startsWith(addressAsRead(value), prefix).
bool plainAddressStartsWith(std::string_view value, std::string_view prefix) {
  size_t matched = 0;
  for (char c : value) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) continue;
    if (lowerAscii(c) != prefix[matched]) return false;
    if (++matched == prefix.size()) return true;
  }
  return false;
}

bool runsScript(std::string_view value) {
  if (value.find('&') == std::string_view::npos)
    return plainAddressStartsWith(value, "javascript:") || plainAddressStartsWith(value, "vbscript:");
  const std::string address = addressAsRead(value);
  return startsWith(address, "javascript:") || startsWith(address, "vbscript:");
}

// ---- addresses of this server's action routes

// The host of an address, its percent-escapes decoded, names this machine's
// loopback as the server's "host" rule takes it: "localhost", or an IPv4
// address a browser reads as 127.0.0.1 ("127.1", "0x7f.0.0.1", "2130706433",
// a trailing dot). A host with other than ASCII letters may map to either
// name, so it counts as well.
bool isLoopbackHost(std::string host) {
  std::string decoded;
  for (size_t i = 0; i < host.size(); ++i) {
    if (host[i] == '%' && i + 2 < host.size() && digitValue(host[i + 1]) >= 0 &&
        digitValue(host[i + 2]) >= 0) {
      decoded += char(digitValue(host[i + 1]) * 16 + digitValue(host[i + 2]));
      i += 2;
    } else {
      decoded += host[i];
    }
  }
  host = lowered(decoded);
  for (char c : host)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  if (host == "localhost") return true;
  if (!host.empty() && host.back() == '.') host.pop_back();
  std::vector<uint64_t> parts;
  size_t start = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i < host.size() && host[i] != '.') continue;
    std::string_view part(host.data() + start, i - start);
    start = i + 1;
    int base = 10;
    if (part.size() > 1 && part[0] == '0' && (part[1] == 'x')) {
      base = 16;
      part.remove_prefix(2);
    } else if (part.size() > 1 && part[0] == '0') {
      base = 8;
      part.remove_prefix(1);
    }
    if (part.empty() && base != 16) return false;
    uint64_t value = 0;
    for (char c : part) {
      const int d = digitValue(c);
      if (d < 0 || d >= base) return false;
      value = value * uint64_t(base) + uint64_t(d);
      if (value > 0xFFFFFFFFu) return false;
    }
    parts.push_back(value);
  }
  if (parts.empty() || parts.size() > 4) return false;
  uint64_t address = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) return false;
    address = address * 256 + parts[i];
  }
  const int lastBytes = int(5 - parts.size());
  if (parts.back() >> (8 * lastBytes)) return false;
  address = (address << (8 * lastBytes)) | parts.back();
  return address == 0x7F000001u;
}

// Whether the authority ("user@host:port") names this server.
bool isOwnAuthority(std::string_view authority, uint16_t port) {
  if (port == 0) return false;
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority[0] == '[') return false;  // IPv6: another "host" than ours
  const size_t colon = authority.rfind(':');
  std::string_view digits =
      colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
  unsigned long number = digits.empty() ? 80 : 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + unsigned(c - '0');
    if (number > 65535) return false;
  }
  return number == port && isLoopbackHost(std::string(authority.substr(0, colon)));
}

bool isDotSegment(std::string_view segment) { return segment == "." || segment == "%2e"; }
bool isDotDotSegment(std::string_view segment) {
  return segment == ".." || segment == ".%2e" || segment == "%2e." || segment == "%2e%2e";
}

// The path with "." and ".." segments resolved (a ".." never above the root).
std::string withoutDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  bool endsInFolder = false;
  size_t start = 1;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string_view segment = path.substr(start, i - start);
    start = i + 1;
    endsInFolder = isDotSegment(segment) || isDotDotSegment(segment);
    if (isDotDotSegment(segment)) {
      if (!kept.empty()) kept.pop_back();
    } else if (!isDotSegment(segment)) {
      kept.push_back(segment);
    }
  }
  std::string out;
  for (std::string_view segment : kept) (out += '/') += segment;
  if (out.empty() || endsInFolder) out += '/';
  return out;
}

// Whether an address (as normalizedAddress gives it) loads one of this
// server's action routes, "/open/" or "/app/": written relative (read
// against the server's root, since a page's base may be re-set and ".." climbs
// there from a node page anyway), as "http:/..." (relative to a page of the
// same scheme), or with this server's host and port.
bool isActionAddress(std::string address, uint16_t port) {
  for (char& c : address)
    if (c == '\\') c = '/';
  const size_t schemeEnd = address.find_first_of(":/?#");
  if (schemeEnd != std::string::npos && address[schemeEnd] == ':' && schemeEnd > 0 && address[0] >= 'a' &&
      address[0] <= 'z' &&
      address.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") >= schemeEnd) {
    if (address.substr(0, schemeEnd) != "http") return false;
    address.erase(0, schemeEnd + 1);
  }
  if (address.empty() || address[0] == '?' || address[0] == '#') return false;  // the page itself
  if (address.rfind("//", 0) == 0) {
    const size_t pathAt = address.find_first_of("/?#", 2);
    if (!isOwnAuthority(
            std::string_view(address).substr(2, pathAt == std::string::npos ? std::string::npos : pathAt - 2),
            port))
      return false;
    address = pathAt == std::string::npos ? std::string("/") : address.substr(pathAt);
  }
  if (address[0] != '/') address.insert(0, "/");
  const std::string path =
      withoutDotSegments(std::string_view(address).substr(0, address.find_first_of("?#")));
  return startsWith(path, "/open/") || startsWith(path, "/app/");
}

// Style sheet text with its escapes read ("\6f" is "o", "\/" is "/") and its
// comments left out, as the style sheet's tokens see it.
std::string cssUnescaped(std::string_view css) {
  std::string out;
  for (size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const size_t close = css.find("*/", i + 2);
      i = close == std::string_view::npos ? css.size() : close + 1;
      continue;
    }
    if (css[i] != '\\' || i + 1 >= css.size()) {
      out += css[i];
      continue;
    }
    size_t j = i + 1;
    unsigned long code = 0;
    size_t digits = 0;
    for (; j < css.size() && digits < 6 && digitValue(css[j]) >= 0; ++j, ++digits)
      code = code * 16 + unsigned(digitValue(css[j]));
    if (digits == 0) {
      if (css[j] != '\n') out += css[j];
      i = j;
      continue;
    }
    if (j < css.size() && (css[j] == ' ' || css[j] == '\t' || css[j] == '\n')) ++j;
    appendCodePoint(out, code);
    i = j - 1;
  }
  return out;
}

// Whether style sheet text names an action route: in a url() or in any
// quoted string (image-set(), @import).
bool cssNamesActionRoute(std::string_view css, uint16_t port) {
  const std::string text = cssUnescaped(css);
  const std::string lower = lowered(text);
  for (size_t at = 0; (at = lower.find("url(", at)) != std::string::npos;) {
    at += 4;
    const size_t close = lower.find(')', at);
    if (isActionAddress(normalizedAddress(std::string_view(text).substr(at, close - at)), port)) return true;
  }
  for (size_t at = 0; (at = text.find_first_of("\"'", at)) != std::string::npos;) {
    const size_t close = text.find(text[at], at + 1);
    const std::string_view quoted = std::string_view(text).substr(at + 1, close - at - 1);
    if (isActionAddress(normalizedAddress(quoted), port)) return true;
    if (close == std::string::npos) break;
    at = close + 1;
  }
  return false;
}

// The address a refresh's "content" ("5; url=/x") goes to.
std::string refreshAddress(std::string_view content) {
  const size_t separator = content.find_first_of(";,");
  if (separator == std::string_view::npos) return std::string();
  std::string rest = normalizedAddress(content.substr(separator + 1));
  if (startsWith(rest, "url=")) rest.erase(0, 4);
  if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
    const size_t close = rest.find(rest[0], 1);
    rest = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return rest;
}

// Attributes whose every address loads as the page is shown, on any element.
bool loadsWithoutClick(std::string_view name) {
  static constexpr std::string_view names[] = {"src",  "srcset",   "imagesrcset", "action", "formaction",
                                               "data", "poster",   "background",  "lowsrc", "dynsrc",
                                               "ping", "manifest", "codebase"};
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// Whether the attribute of the element makes the page load an action route
// without the user's click on a link. A link's (a, area) href does not: only
// a click follows it; every other element's href (link, base, SVG images)
// loads at once.
bool loadsActionRoute(std::string_view element, std::string_view name, const TagAttributes& attributes,
                      const std::string& value, uint16_t port) {
  if (name == "style") return cssNamesActionRoute(decodeReferences(value), port);
  if (name == "content" && element == "meta") {
    auto equiv = attributes.end();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
      if (lowered(it->first) == "http-equiv") equiv = it;
    return equiv != attributes.end() && addressAsRead(equiv->second) == "refresh" &&
           isActionAddress(refreshAddress(decodeReferences(value)), port);
  }
  const bool isLink = element == "a" || element == "area";
  if (name == "href" || name == "xlink:href") return !isLink && isActionAddress(addressAsRead(value), port);
  if (!loadsWithoutClick(name)) return false;
  if (name != "srcset" && name != "imagesrcset" && name != "ping")
    return isActionAddress(addressAsRead(value), port);
  // A list of addresses (with their sizes): any one of them counts.
  std::string list = decodeReferences(value);
  for (char& c : list)
    if (c == ',') c = ' ';
  for (size_t at = 0; (at = list.find_first_not_of(" \t\n\r\f", at)) != std::string::npos;) {
    const size_t after = list.find_first_of(" \t\n\r\f", at);
    if (isActionAddress(normalizedAddress(std::string_view(list).substr(at, after - at)), port)) return true;
    at = after;
  }
  return false;
}

// What the paste filter does to one start tag.
TagChange sanitizeTag(std::string_view name, TagAttributes& attributes, const TagFacts& facts,
                      uint16_t port) {
  if (name == "script") return TagChange::dropElement;
  if (name == "style" && cssNamesActionRoute(facts.content, port)) return TagChange::dropElement;
  // Written again with one value per name: the browser would read the first
  // of two, and the one checked here is the last.
  bool changed = facts.repeated;
  std::string lowerKey;
  for (auto it = attributes.begin(); it != attributes.end();) {
    assignAsciiLowered(lowerKey, it->first);
    const std::string_view key = lowerKey;
    // "srcdoc" is a whole page of markup, its scripts included.
    if (startsWith(key, "on") || key == "srcdoc" || (isAddressAttribute(key) && runsScript(it->second)) ||
        loadsActionRoute(name, key, attributes, it->second, port)) {
      it = attributes.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  return changed ? TagChange::changed : TagChange::kept;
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

std::string sanitizePastedHtml(std::string_view html, uint16_t serverPort) {
  return rewriteTags(html,
                     [serverPort](const std::string& name, TagAttributes& attributes, const TagFacts& facts) {
                       return sanitizeTag(name, attributes, facts, serverPort);
                     });
}

bool dropUnsafeAttributes(const std::string& element, TagAttributes& attributes, uint16_t serverPort) {
  return sanitizeTag(element, attributes, TagFacts(), serverPort) == TagChange::changed;
}

std::string localizeOwnAddresses(std::string_view html, uint16_t port, int32_t sourceSerial) {
  return rewriteTags(html, [&](const std::string& name, TagAttributes& attributes, const TagFacts&) {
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
  rewriteTags(html, [&](const std::string& name, TagAttributes& attributes, const TagFacts&) {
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
