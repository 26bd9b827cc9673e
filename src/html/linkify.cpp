/*
 * Finds addresses in text and wraps them in HTML anchors, and converts stored links to the form an
 * export writes. linkifyText expects text that is already escaped and makes two passes over it,
 * while textToHtml takes raw text and escapes it as it builds each line. For exports,
 * exportedLinkTarget strips the prefix and query, exportPathLink decodes the path and picks a
 * relative or absolute form, and pathToFileUrl builds the absolute address. That choice depends on
 * the process-wide flag exportLinksAbsolute.
 */
#include "html/linkify.h"

#include <cstring>

#include "core/filepath.h"
#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/urlutil.h"

namespace {

bool startsWithAt(const std::string& text, size_t pos, const char* prefix) {
  size_t n = strlen(prefix);
  return pos + n <= text.size() && text.compare(pos, n, prefix) == 0;
}

// The span as an attribute value: every double quote becomes "&quot;". Other
// markup characters cannot occur, since the text was escaped before.
std::string attributeText(const std::string& span) {
  // Only the quote is replaced: escaping "&" here as well would double the entities that the text
  // already holds.
  std::string out;
  out.reserve(span.size());
  for (char c : span) {
    if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

void appendLink(std::string& out, const std::string& span) {
  out += "<a href=\"";
  out += attributeText(span);
  out += "\">";
  // The visible text keeps its double quotes as they are, since a quote can only end an attribute,
  // not element text.
  out += span;
  out += "</a>";
}

bool isWebStart(const std::string& text, size_t pos) {
  return startsWithAt(text, pos, "http://") || startsWithAt(text, pos, "https://");
}

bool isFileStart(const std::string& text, size_t pos) {
  return startsWithAt(text, pos, "file://") || startsWithAt(text, pos, "ftp://");
}

// First pass: web addresses, copied with the text between them.
std::string linkWebAddresses(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t copied = 0;
  size_t pos = text.find("http");
  while (pos != std::string::npos) {
    if (!isWebStart(text, pos)) {
      // "http" cannot overlap itself, so the search may resume after all four letters.
      pos = text.find("http", pos + 4);
      continue;
    }
    out.append(text, copied, pos - copied);
    size_t end = urlSpanAt(text, pos);
    appendLink(out, text.substr(pos, end - pos));
    copied = end;
    pos = text.find("http", end);
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// Second pass: file and FTP addresses, replaced in place. The anchors of the
// first pass are stepped over whole: an address inside one (a web address
// whose path holds "file://") would otherwise get a link inside the href.
void linkFileAddresses(std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (startsWithAt(text, pos, "<a href=\"")) {
      size_t close = text.find("</a>", pos);
      // Without a closing tag the rest of the text counts as part of the anchor, which ends the
      // loop.
      pos = close == std::string::npos ? text.size() : close + 4;
      continue;
    }
    if (text[pos] != 'f' || !isFileStart(text, pos)) {
      ++pos;
      continue;
    }
    size_t end = urlSpanAt(text, pos);
    std::string link;
    appendLink(link, text.substr(pos, end - pos));
    text.replace(pos, end - pos, link);
    // The text grew by the markup, so the step is the length of the link, not of the address; a
    // shorter step would resume inside the new anchor.
    pos += link.size();
  }
}

}  // namespace

size_t urlSpanAt(const std::string& text, size_t start) {
  size_t end = text.find("<BR>", start);
  if (end == std::string::npos) end = text.size();
  // A quoted address may contain blanks. If its closing quote is missing, the line end or the end
  // of the text bounds it.
  char delimiter = start > 0 && text[start - 1] == '"' ? '"' : ' ';
  size_t stop = text.find(delimiter, start);
  return stop != std::string::npos && stop < end ? stop : end;
}

std::string linkifyText(const std::string& html) {
  std::string out = linkWebAddresses(html);
  linkFileAddresses(out);
  return out;
}

// ---------------------------------------------------------------- link forms

bool exportLinksAbsolute = true;

int32_t nodeIdOfLink(std::string_view link) {
  if (const auto page = splitNodePageUrl(link)) {
    link = page->path.node;
    // Leaves what follows the last slash, such as "45.html". Without a slash, rfind gives npos,
    // which wraps to 0 when 1 is added, so nothing is removed.
    link.remove_prefix(link.rfind('/') + 1);
  }
  int32_t value = 0;
  for (char c : link) {
    if (c == '.') return value;
    if (c < '0' || c > '9') return -1;
    // Tested before multiplying, so the value cannot overflow. With 214748364 read so far, a final
    // 7 passes (limit 214748364) and a final 8 fails (limit 214748363).
    if (value > (INT32_MAX - (c - '0')) / 10) return -1;  // no node has such an id
    value = value * 10 + (c - '0');
  }
  return value;
}

namespace {

// The path and its "::" anchor suffix (from the first "::" on).
std::pair<std::string, std::string> splitAnchor(const std::string& path) {
  size_t anchor = path.find("::");
  if (anchor == std::string::npos) return {path, std::string()};
  return {path.substr(0, anchor), path.substr(anchor)};
}

std::string withSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

std::string pathToFileUrl(const std::string& path, const std::string& baseFolder) {
  auto [bare, anchor] = splitAnchor(path);
  // Backslashes go first, so the home folder and ".." steps are resolved on one separator.
  std::string full = absolutePath(expandHomeFolder(withSlashes(bare)), withSlashes(baseFolder));
  if (full.size() >= 2 && full[1] == ':')  // a drive path: its ":" stays
    return "file:///" + full.substr(0, 2) + percentEncodePath(full.substr(2)) + anchor;
  return "file://" + percentEncodePath(full) + anchor;
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every "%XX" escape of the path as its byte. The page server reads a stored
// "/file/" path decoded, so "My%20Pics" names the folder "My Pics"; a "%"
// that begins no escape is a character of the name.
std::string decodePercentEscapes(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    int high = -1, low = -1;
    // Both digits must lie within the path. In "a%2.txt" the second one is ".", so the "%" is
    // copied and "2" follows as an ordinary character.
    if (path[i] == '%' && i + 2 < path.size()) {
      high = hexDigit(path[i + 1]);
      low = hexDigit(path[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      out += char(high * 16 + low);
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

std::string exportPathLink(const std::string& path, const std::string& documentFolder) {
  // Decoded first, so that a path stored with escapes is not encoded twice.
  auto [stored, anchor] = splitAnchor(path);
  // The anchor was split off before this, so any escapes in it stay as written.
  std::string bare = decodePercentEscapes(stored);
  if (exportLinksAbsolute || isAbsolutePath(bare)) return pathToFileUrl(bare, documentFolder) + anchor;
  return percentEncodePath(withSlashes(bare)) + anchor;
}

int isKnownUrlScheme(std::string_view text, size_t colonPos) {
  auto before = [&](std::string_view scheme) {
    // The first test keeps the subtraction from wrapping below zero when the colon stands too near
    // the start.
    return colonPos >= scheme.size() && colonPos <= text.size() &&
           text.substr(colonPos - scheme.size(), scheme.size()) == scheme;
  };
  if (before("http") || before("file")) return 4;
  if (before("https")) return 5;
  if (before("ftp")) return 3;
  return 0;
}

std::string extractUrl(std::string_view text, size_t start) {
  if (start > text.size()) return std::string();
  size_t end;
  if (start > 0 && text[start - 1] == '"') {
    // A closing quote on a later line still ends the URL; the line feed counts only when no quote
    // follows at all.
    end = text.find('"', start);
    if (end == std::string_view::npos) end = text.find('\n', start);
  } else {
    end = text.find_first_of(" \n", start);
  }
  if (end == std::string_view::npos) end = text.size();
  return std::string(text.substr(start, end - start));
}

std::string textToHtml(std::string_view text) {
  std::string out, line;
  out.reserve(text.size() + text.size() / 4);
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    switch (c) {
      case '\n':
        line += "<br>";
        out += line;
        line.clear();
        break;
      // `line` holds the HTML since the last line feed, so an empty one means a line start. After
      // an entity its last byte is ";", so blanks alternate: three in a row become plain,
      // non-breaking, plain.
      case ' ': line += !line.empty() && line.back() != ' ' ? " " : "&nbsp;"; break;
      case '&': line += "&amp;"; break;
      case '<': line += "&lt;"; break;
      case '>': line += "&gt;"; break;
      case ':': {
        // Addresses are recognised at their colon, when the scheme's letters have already been
        // added to `line` as plain text.
        int k = isKnownUrlScheme(text, i);
        if (k == 0) {
          line += ':';
          break;
        }
        std::string url = extractUrl(text, i - k);
        // `target` is a view into `url`, which must stay unchanged until both have been written.
        std::string_view target = url;
        bool inPage = target.rfind("file:*", 0) == 0;
        if (inPage) target.remove_prefix(6);
        line.resize(line.size() - std::min(line.size(), size_t(k)));  // the scheme's letters
        line += inPage ? "<a href=\"#" : "<a href=\"";
        appendHtmlEscaped(line, target);
        line += "\">";
        appendHtmlEscaped(line, url);
        line += "</a>";
        // Continues just after the address, skipping the increment below. The URL holds at least
        // the scheme and its colon, so the index always moves forward.
        i = i - k + url.size();
        continue;
      }
      default: line += c;
    }
    ++i;
  }
  out += line;
  return out;
}

std::string exportedLinkTarget(const std::string& link, const std::string& documentFolder) {
  for (const char* prefix : {"/file/", "file:///"}) {
    size_t n = strlen(prefix);
    // A bare prefix with no path after it is not taken as a file link and is returned unchanged.
    if (link.size() <= n || link.compare(0, n, prefix) != 0) continue;
    // For "/file/a.pdf?dbid=3" the query is at 11 and n is 6, so five bytes remain: "a.pdf". With
    // no query the count is huge and substr stops at the end of the link.
    std::string path = link.substr(n, link.find('?', n) - n);
    // The parent steps must be back as "../" before the path is resolved or encoded.
    restoreParentPathMarker(path);
    return exportPathLink(path, documentFolder);
  }
  return link;
}

std::string fileLinksToAnchors(const std::string& link, const std::string& documentFolder) {
  const std::string target = exportedLinkTarget(link, documentFolder);
  std::string out = "<a href=\"";
  // The target may be a foreign link passed through unchanged, so it is escaped in the attribute
  // and in the text.
  appendHtmlEscaped(out, target);
  out += "\">";
  appendHtmlEscaped(out, target);
  out += "</a>";
  return out;
}
