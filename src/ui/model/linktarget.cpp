#include "ui/model/linktarget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/filepath.h"
#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/utf8text.h"

namespace {

const wxString kServedPrefix = "/file/";
const wxString kSystemPrefix = "file:///";

bool endsWithSeparator(const wxString& path) {
  return !path.empty() && (path.Last() == '/' || path.Last() == '\\');
}

std::string slashed(const wxString& path) {
  wxString p = path;
  p.Replace("\\", "/");
  return encodeUtf8(p);
}

using View = std::string_view;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// ASCII case-insensitive: does `word` (lower case) start at `at`?
bool startsAt(View text, size_t at, View word) {
  if (at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (lower(text[at + i]) != word[i]) return false;
  return true;
}

// The first index >= from where `word` (lower case) starts, ASCII
// case-insensitive; npos when nowhere.
size_t findWord(View text, size_t from, View word) {
  const char first = word[0];
  const char both[] = {first, first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first, 0};
  for (size_t i = text.find_first_of(both, from); i != View::npos; i = text.find_first_of(both, i + 1))
    if (startsAt(text, i, word)) return i;
  return View::npos;
}

// The first "<a" followed by a blank at or after `from`.
size_t findLinkStart(View text, size_t from) {
  for (size_t i = text.find('<', from); i != View::npos; i = text.find('<', i + 1))
    if (i + 2 < text.size() && lower(text[i + 1]) == 'a' && text[i + 2] == ' ') return i;
  return View::npos;
}

// The first "</ *a *>" at or after `from`.
size_t findClosingTag(View text, size_t from) {
  for (size_t i = text.find("</", from); i != View::npos; i = text.find("</", i + 1)) {
    size_t j = i + 2;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j >= text.size() || lower(text[j]) != 'a') continue;
    ++j;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j < text.size() && text[j] == '>') return i;
  }
  return View::npos;
}

wxString fromUtf8(const std::string& bytes) { return wxString::FromUTF8(bytes.data(), bytes.size()); }

}  // namespace

bool splitFileUrl(const wxString& url, FileUrlParts& parts) {
  wxString prefix;
  if (url.StartsWith(kServedPrefix))
    prefix = kServedPrefix;
  else if (url.StartsWith(kSystemPrefix))
    prefix = kSystemPrefix;
  else
    return false;
  if (url.length() <= prefix.length()) return false;
  // The path has at least one character and ends at the first "::" that has
  // at least one character after it.
  size_t cut = url.length();
  for (size_t at = url.find("::", prefix.length() + 1); at != wxString::npos; at = url.find("::", at + 1))
    if (at + 2 < url.length()) {
      cut = at;
      break;
    }
  parts.prefix = prefix;
  parts.path = url.Mid(prefix.length(), cut - prefix.length());
  parts.suffix = url.Mid(cut);
  return true;
}

bool isRelativeFileUrl(const wxString& url) {
  FileUrlParts parts;
  return splitFileUrl(url, parts) && !isAbsolutePath(parts.path);
}

std::optional<wxString> relativeFileUrl(const wxString& url, const wxString& documentFolder) {
  FileUrlParts parts;
  if (documentFolder.empty() || !splitFileUrl(url, parts) || !parts.path.StartsWith("/")) return std::nullopt;
  return parts.prefix + relativePosixPath(parts.path, documentFolder) + parts.suffix;
}

std::optional<wxString> absoluteFileUrl(const wxString& url, const wxString& documentFolder) {
  FileUrlParts parts;
  if (documentFolder.empty() || !splitFileUrl(url, parts) || isAbsolutePath(parts.path)) return std::nullopt;
  return parts.prefix + resolvePosixPath(parts.path, documentFolder) + parts.suffix;
}

wxString linkFolderOf(const wxString& fileName, bool isNew) {
  if (isNew || fileName.empty()) return wxString();
  return wxString::FromUTF8(documentFolderOf(fileName));
}

wxString relativePosixPath(const wxString& path, const wxString& folder) {
  std::string relative;
  if (!relativePath(foldPath(slashed(path)), foldPath(slashed(folder)), relative)) return path;
  if (relative.empty()) relative = ".";
  if (endsWithSeparator(path)) relative += "/";
  return wxString::FromUTF8(relative);
}

wxString resolvePosixPath(const wxString& relative, const wxString& folder) {
  // As every reader of a stored link resolves its path (resolveLinkPath).
  std::string resolved = resolveLinkPath(slashed(relative), slashed(folder));
  if (endsWithSeparator(relative) && resolved != "/") resolved += "/";
  return wxString::FromUTF8(resolved);
}

bool findFirstLink(std::string_view text, HtmlLink& link) {
  // A backtracking engine takes the first "<a ", the first href=" after it,
  // the first quote after at least one address character, the first ">"
  // after that and the first closing tag after at least one content
  // character. When that chain breaks, every later choice breaks too, so the
  // first chain is the match or there is none.
  size_t start = findLinkStart(text, 0);
  if (start == View::npos) return false;
  size_t href = findWord(text, start + 3, "href=\"");
  if (href == View::npos || href + 7 > text.size()) return false;
  size_t quote = text.find('"', href + 7);
  if (quote == View::npos) return false;
  size_t close = text.find('>', quote + 1);
  if (close == View::npos) return false;
  size_t end = findClosingTag(text, close + 2);
  if (end == View::npos) return false;
  link.href.assign(text.substr(href + 6, quote - href - 6));
  link.content.assign(text.substr(close + 1, end - close - 1));
  return true;
}

std::string removeTags(std::string_view view) {
  std::string out;
  out.reserve(view.size());
  size_t i = 0;
  while (i < view.size()) {
    size_t open = view.find('<', i);
    if (open == View::npos) break;
    // Once a "<" has no ">" after it, no later "<" has one either.
    size_t close = open + 2 <= view.size() ? view.find('>', open + 2) : View::npos;
    if (close == View::npos) break;
    out.append(view.substr(i, open - i));
    i = close + 1;
  }
  out.append(view.substr(std::min(i, view.size())));
  return out;
}

std::optional<std::string> ownPageNodePart(std::string_view address) {
  const View head = "http://localhost:";
  for (size_t at = address.find(head); at != View::npos; at = address.find(head, at + 1)) {
    const auto page = splitNodePageUrl(address.substr(at));
    if (page && isWholeNodePageNumber(page->path.serial) && isWholeNodePageNumber(page->path.group))
      return std::string(page->path.node);
  }
  return std::nullopt;
}

bool isAddressText(const wxString& text) {
  for (const char* prefix : {"http://", "https://", "file:///", "ftp://"})
    if (startsWithNoCase(text, prefix)) return text.length() > strlen(prefix);
  return false;
}

namespace {

// The address as a browser's address parser reads its scheme: character
// references decoded (the address comes out of an HTML attribute), blanks
// and control characters dropped (the parser strips them at the ends and
// drops tabs and line ends inside), ASCII letters in lower case. Only the
// part up to the first ":" matters, and a little after it for "data:".
std::string schemeView(const wxString& address) {
  std::string bytes = encodeUtf8(address);
  std::string out;
  for (size_t i = 0; i < bytes.size() && out.size() < 40; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '&') {
      // "&#NN;", "&#xNN;" and the names a scheme could hide behind.
      size_t end = bytes.find(';', i);
      if (end != std::string::npos && end - i <= 10) {
        const std::string name = bytes.substr(i + 1, end - i - 1);
        long code = -1;
        if (name.size() > 1 && name[0] == '#') {
          const bool hex = name[1] == 'x' || name[1] == 'X';
          char* stop = nullptr;
          const std::string digits = name.substr(hex ? 2 : 1);
          code = digits.empty() ? -1 : std::strtol(digits.c_str(), &stop, hex ? 16 : 10);
          if (stop && *stop) code = -1;
        } else {
          std::string lowered;
          for (char n : name) lowered += lower(n);
          if (lowered == "colon") code = ':';
          if (lowered == "tab") code = '\t';
          if (lowered == "newline") code = '\n';
        }
        if (code >= 0 && code < 128) {
          c = static_cast<unsigned char>(code);
          i = end;
        }
      }
    }
    if (c <= ' ' || c == 0x7F) continue;
    out += lower(char(c));
  }
  return out;
}

}  // namespace

bool isScriptAddress(const wxString& address) {
  const std::string scheme = schemeView(address);
  auto starts = [&](const char* prefix) { return scheme.rfind(prefix, 0) == 0; };
  return starts("javascript:") || starts("vbscript:") || (starts("data:") && !starts("data:image/"));
}

bool isAcceptedLinkAddress(const wxString& address) { return !address.empty() && !isScriptAddress(address); }

ClipboardLinkFill clipboardLinkFill(const ClipboardLinkInput& in) {
  ClipboardLinkFill fill;
  if (in.hasHtml) {
    // Text that is not UTF-8 counts as none, as the strict reading gives it.
    const bool fragmentOk = isValidUtf8(in.fragment.data(), in.fragment.size());
    const std::string source = isValidUtf8(in.sourceUrl.data(), in.sourceUrl.size()) ? in.sourceUrl : "";
    HtmlLink link;
    if (fragmentOk && findFirstLink(in.fragment, link) && isAcceptedLinkAddress(fromUtf8(link.href))) {
      fill.url = fromUtf8(link.href);
      if (in.textBoxShown) fill.text = fromUtf8(removeTags(link.content));
      return fill;
    }
    if (!in.fromButton) return fill;
    if (in.textBoxShown && !in.plainText.empty()) fill.text = in.plainText;
    if (!source.empty() && in.urlBox.empty()) {
      wxString address = fromUtf8(ownPageNodePart(source).value_or(source));
      if (isAcceptedLinkAddress(address)) fill.url = address;
    }
    return fill;
  }
  if (isAddressText(in.plainText)) {
    fill.url = in.plainText;
    if (in.textBoxShown && in.textBox.empty()) fill.text = in.plainText;
  } else if (in.textBoxShown && in.fromButton && !in.plainText.empty()) {
    fill.text = in.plainText;
  }
  return fill;
}
