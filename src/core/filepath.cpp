/*
 * Rewrites paths and file links as text; apart from asking for the home and current folders it
 * does not touch the file system. foldPath gives paths their normal form, and absolutePath,
 * documentFolderOf and resolveLinkPath end in it. A link from outside goes through
 * storedFormOfEnteredLink to get its stored form, and resolveFileLink later splits that form into
 * prefix, path, anchor and query and makes the path absolute. fileUrlOf goes the other way, from
 * an absolute path to a standard URL.
 */
#include "core/filepath.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"

namespace {

bool isDrivePath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// The non-empty steps of a "/"-separated path.
std::vector<std::string> stepsOf(const std::string& path) {
  std::vector<std::string> steps;
  size_t start = 0;
  // When no slash is left, slash becomes the size and start one more than that, which ends the
  // loop. An empty path makes one round and yields no step.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) steps.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return steps;
}

// The drive of a drive path ("C:"), or "" for a path from the root.
std::string driveOf(const std::string& path) { return isDrivePath(path) ? path.substr(0, 2) : std::string(); }

}  // namespace

std::string foldPath(const std::string& path) {
  std::string drive = driveOf(path);
  std::vector<std::string> kept;
  // The drive is cut off beforehand, so a ".." cannot remove it.
  for (std::string& step : stepsOf(path.substr(drive.size()))) {
    if (step == ".") continue;
    if (step == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(step));
  }
  std::string out = drive;
  for (const std::string& step : kept) out += "/" + step;
  // With no step left the result is the root, "/" or "C:/", rather than an empty text or a bare
  // drive.
  return out.size() == drive.size() ? out + "/" : out;
}

std::string absolutePath(const std::string& path, const std::string& folder) {
  if (isAbsolutePath(path)) return foldPath(path);
  return foldPath(folder + "/" + path);
}

std::string expandHomeFolder(const std::string& path) {
  if (path != "~" && path.rfind("~/", 0) != 0) return path;
  return encodeUtf8(wxGetHomeDir()) + path.substr(1);
}

bool relativePath(const std::string& target, const std::string& folder, std::string& out) {
  // Two paths from the root both have an empty drive and so pass.
  if (driveOf(target) != driveOf(folder)) return false;
  std::vector<std::string> t = stepsOf(target.substr(driveOf(target).size()));
  std::vector<std::string> f = stepsOf(folder.substr(driveOf(folder).size()));
  size_t common = 0;
  while (common < t.size() && common < f.size() && t[common] == f[common]) ++common;
  std::string relative;
  // For target "/home/u/a.png" and folder "/home/u/docs/sub", common is 2: the two steps left in
  // the folder give "../../", then "a.png" follows.
  for (size_t i = common; i < f.size(); ++i) relative += "../";
  for (size_t i = common; i < t.size(); ++i) relative += t[i] + (i + 1 < t.size() ? "/" : "");
  out = relative;
  return true;
}

std::string documentFolderOf(const wxString& fileName) {
  std::string cwd = encodeUtf8(wxGetCwd());
  if (fileName.empty()) return foldPath(cwd);
  std::string file = absolutePath(encodeUtf8(fileName), cwd);
  size_t slash = file.rfind('/');
  // A slash at 0 means a file directly in the root, where substr would give an empty text.
  return slash == 0 || slash == std::string::npos ? std::string("/") : file.substr(0, slash);
}

std::string storedPathForm(std::string path) {
  // Backslashes go first, so that "..\" has become "../" by the time the second replacement looks
  // for it.
  replaceAll(path, "\\", "/");
  replaceAll(path, "../", "~./");
  return path;
}

// ---------------------------------------------------------------- stored file links

namespace {

constexpr std::string_view servedPrefix = "/file/";
constexpr std::string_view systemPrefix = "file:///";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes decoded ("+" is a plus in a path); the text as it stands when
// the decoded bytes would not be UTF-8 or would hold a NUL.
std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present: a "%" or "%4" at the end is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  // All or nothing: one bad byte brings back the whole text with its valid escapes undecoded too.
  if (out.find('\0') != std::string::npos || !isValidUtf8(out.data(), out.size())) return std::string(text);
  return out;
}

}  // namespace

std::string resolveLinkPath(std::string path, const std::string& documentFolder) {
  // Done before the absolute test and the folding, which work on "/" as the separator.
  replaceAll(path, "\\", "/");
  if (isAbsolutePath(path)) return foldPath(path);
  return absolutePath(expandHomeFolder(path), documentFolder);
}

std::optional<FileLinkTarget> resolveFileLink(std::string_view link, const std::string& documentFolder) {
  std::string_view prefix;
  for (std::string_view candidate : {servedPrefix, systemPrefix})
    if (link.size() > candidate.size() && link.substr(0, candidate.size()) == candidate) prefix = candidate;
  if (prefix.empty()) return std::nullopt;
  std::string_view rest = link.substr(prefix.size());
  FileLinkTarget target;
  target.prefix = std::string(prefix);
  // The query from the first "?" (the path's first two bytes always belong to
  // it), then the anchor from the first "::" of what is left.
  if (size_t query = rest.find('?', std::min<size_t>(2, rest.size())); query != std::string_view::npos) {
    target.query = std::string(rest.substr(query));
    rest = rest.substr(0, query);
  }
  // The query is already gone, so a "::" inside it is not taken for an anchor. A "::" at the very
  // start stays in the path, which would otherwise be empty.
  if (size_t anchor = rest.find("::"); anchor != std::string_view::npos && anchor > 0) {
    target.anchor = std::string(rest.substr(anchor));
    rest = rest.substr(0, anchor);
  }
  std::string path(rest);
  // Decided on the path as stored, before markers are restored; in an absolute path "~./" remains
  // an ordinary name.
  target.relative = !isAbsolutePath(path);
  if (target.relative) restoreParentPathMarker(path);  // "~./" is the stored "../"
  target.path = resolveLinkPath(path, documentFolder);
  return target;
}

std::string storedFormOfEnteredLink(std::string_view link) {
  if (!startsWithNoCase(link, "file:")) return std::string(link);
  std::string_view rest = link.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    // The length test is needed because startsWithNoCase alone would also accept a longer host
    // that begins with "localhost".
    const bool local = host.empty() || (host.size() == 9 && startsWithNoCase(host, "localhost"));
    if (slash == std::string_view::npos || !local) return std::string(link);  // another machine's file
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::string(link);
  // The written form of a relative stored link is kept as it stands.
  const std::string_view afterRoot = rest.substr(1);
  for (std::string_view step : {"~./", "../", "./"})
    if (afterRoot.substr(0, step.size()) == step) return std::string(link);
  // npos is the largest value, so min picks whichever mark comes first, or the whole text if there
  // is none. The cut comes before decoding, so that a "%23" in a file name becomes "#" without
  // ending the path.
  rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
  std::string path = percentDecoded(rest);
  // One leading "/": "file:////home/u" (a stored form pasted back) names /home/u too.
  const size_t first = path.find_first_not_of('/');
  path = first == std::string::npos ? std::string("/") : "/" + path.substr(first);
  if (path.size() >= 3 && path[2] == ':' && std::isalpha(static_cast<unsigned char>(path[1])))
    return std::string(systemPrefix) + path.substr(1);  // a drive path
  // The path keeps its own "/", and this fourth slash is what marks the stored link as absolute.
  return std::string(systemPrefix) + path;
}

std::string fileUrlOf(const std::string& path) {
  // The drive is kept out of percentEncodePath, which would turn its ":" into "%3A". It also has
  // no leading "/", so the prefix supplies the third slash.
  if (isDrivePath(path))
    return std::string(systemPrefix) + path.substr(0, 2) + percentEncodePath(path.substr(2));
  return "file://" + percentEncodePath(path);
}
