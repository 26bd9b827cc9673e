#include "html/linkrewrite.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/crypt.h"
#include "core/filepath.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "html/htmlparser.h"
#include "html/linkify.h"
#include "html/pastefilter.h"

void IdMap::add(int32_t source, int32_t copy) {
  first.emplace(source, int32_t(list.size()));  // an earlier pair for the id stays first
  list.emplace_back(source, copy);
}

int32_t IdMap::find(int32_t source) const {
  auto it = first.find(source);
  return it == first.end() ? 0 : list[it->second].second;
}

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// ---------------------------------------------------------------- scanning

// Where the text of a script or style element ends: at its end tag, "</" and
// the name in any case followed by white space, "/" or ">"; else the end.
const char* endOfRawText(const char* p, const char* end, std::string_view name) {
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!lt) return end;
    const char* after = lt + 2 + name.size();
    if (after < end && lt[1] == '/' && equalsIgnoringCase(std::string_view(lt + 2, name.size()), name) &&
        std::strchr(" \t\n\r\f/>", *after) && *after != '\0')
      return lt;
    p = lt + 1;
  }
  return end;
}

// The end of a comment or declaration that starts at `lt` ("<!" or "<?"):
// after the "-->" of a comment, else after the next ">"; else the end.
const char* endOfDeclaration(const char* lt, const char* end) {
  std::string_view rest(lt, end - lt);
  size_t close = startsWith(rest, "<!--") ? rest.find("-->", 4) : std::string_view::npos;
  if (close != std::string_view::npos) return lt + close + 3;
  if (startsWith(rest, "<!--")) return end;
  size_t gt = rest.find('>', 2);
  return gt == std::string_view::npos ? end : lt + gt + 1;
}

void writeTag(std::string& out, const std::string& name, const TagAttributes& attributes) {
  out += '<';
  out += name;
  for (const auto& [key, value] : attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    // Values are short: a plain search beats a call of memchr.
    const char* from = value.data();
    const char* const end = from + value.size();
    for (const char* quote; (quote = std::find(from, end, '"')) != end; from = quote + 1) {
      out.append(from, quote);
      out += "&quot;";
    }
    out.append(from, end);
    out += '"';
  }
  out += '>';
}

// Copies [p, end) to `out`, handing every start tag to `rewrite` and writing
// it back rebuilt; everything else passes byte for byte.
template <class Rewrite>
void rewriteStartTags(const char* p, const char* end, std::string& out, Rewrite&& rewrite) {
  out.reserve(out.size() + (end - p) + (end - p) / 16);
  std::string name;
  TagAttributes attributes;
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!lt) {
      out.append(p, end);
      return;
    }
    out.append(p, lt);
    const char* next = lt + 1;
    if (next < end && isAsciiLetter(*next)) {
      p = parseTag(next, end, name, attributes);
      rewrite(name, attributes);
      writeTag(out, name, attributes);
      if (equalsIgnoringCase(name, "script") || equalsIgnoringCase(name, "style")) {
        const char* close = endOfRawText(p, end, name);
        out.append(p, close);
        p = close;
      }
      continue;
    }
    p = next < end && (*next == '!' || *next == '?') ? endOfDeclaration(lt, end) : next;
    out.append(lt, p);
  }
}

std::string* attribute(TagAttributes& attributes, const char* name) {
  auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- file links

// A "/file/" or "file:///" link: `prefix` and the path after it up to a "?"
// (the first two bytes of the path always belong to it).
struct FileLink {
  std::string_view prefix;
  std::string path;
};

bool matchFileLink(const std::string& link, FileLink& m) {
  for (std::string_view prefix : {std::string_view("/file/"), std::string_view("file:///")}) {
    if (link.size() <= prefix.size() || !startsWith(link, prefix)) continue;
    size_t query = link.find('?', std::min(prefix.size() + 2, link.size()));
    m.prefix = prefix;
    m.path =
        link.substr(prefix.size(), query == std::string::npos ? std::string::npos : query - prefix.size());
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- between documents

// The copy's documents, with the folders read once per pass.
class CopyContext {
 public:
  explicit CopyContext(LinkCopy& copy) : copy(copy), same(copy.sameDocument()) {}

  LinkCopy& copy;
  const bool same;

  // A path of the source (with "../" steps) in the stored form of the
  // destination: absolute against the source's folder, then relative to the
  // destination's unless it is new or no relative path leads there (then
  // `keptAbsolute`). A drive path is never re-based.
  std::string rebased(std::string path, bool* keptAbsolute = nullptr) {
    replaceAll(path, "\\", "/");
    bool absolute = true;
    if (!(path.size() >= 2 && path[1] == ':')) {
      path = absolutePath(expandHomeFolder(path), sourceFolder());
      std::string relative;
      if (!copy.destinationIsNew() && relativePath(path, destinationFolder(), relative)) {
        path = relative;
        absolute = false;
      }
    }
    if (keptAbsolute) *keptAbsolute = absolute;
    return storedPathForm(path);
  }

 private:
  std::optional<std::string> source, destination;

  const std::string& sourceFolder() {
    if (!source) source = copy.sourceFolder();
    return *source;
  }
  const std::string& destinationFolder() {
    if (!destination) destination = copy.destinationFolder();
    return *destination;
  }
};

// localUrlToStoredPath; `converted` tells whether the address had the
// segment and path of a stored form. One that has not is kept as written:
// decoding it alone would change what it points at ("%2B" would become a "+",
// read as a space when the page is saved again).
std::string storedLocalPath(const std::string& url, CopyContext& context, bool& keptAbsolute,
                            bool* converted = nullptr) {
  keptAbsolute = false;
  if (converted) *converted = false;
  wxString decodedText = urlDecodeUtf8(url);
  // An address that does not decode (not UTF-8) is kept as it is, not emptied.
  std::string decoded = decodedText.empty() ? url : encodeUtf8(decodedText);
  const std::string_view head = "http://localhost:";
  if (!startsWith(decoded, head)) return url;
  size_t digits = head.size();
  while (digits < decoded.size() && decoded[digits] >= '0' && decoded[digits] <= '9') ++digits;
  if (digits == head.size() || digits >= decoded.size() || decoded[digits] != '/') return url;
  // The first segment: "/", at least one byte, "/", and at least one byte after it.
  size_t segmentEnd = decoded.find('/', digits + 2);
  if (segmentEnd == std::string::npos || segmentEnd + 1 >= decoded.size()) return url;
  if (converted) *converted = true;
  std::string segment = decoded.substr(digits, segmentEnd + 1 - digits);
  size_t start = segmentEnd + 1;
  size_t query = decoded.find('?', std::min(start + 2, decoded.size()));
  std::string path = decoded.substr(start, query == std::string::npos ? std::string::npos : query - start);
  restoreParentPathMarker(path);
  // Only "/file/" paths are relative to the document's folder; the others
  // ("/H/", "/appdata/") are relative to the data folder, the same for both.
  if (!context.same && segment == "/file/" && !isAbsolutePath(path))
    return segment + context.rebased(path, &keptAbsolute);
  return segment + storedPathForm(path);
}

// An img with "_src": the stored address of a file image, re-based.
bool rewriteFileImage(TagAttributes& attributes, std::string& storedSource, CopyContext& context) {
  // Within one document a relative path already leads to its file; re-based,
  // a new document's link would only be pinned to the current folder.
  if (context.same) return false;
  FileLink link;
  if (!matchFileLink(storedSource, link)) return true;
  restoreParentPathMarker(link.path);
  std::string value = "/file/" + context.rebased(link.path);
  if (context.copy.destinationIsNew()) {
    attributes["src"] = value;
    attributes.erase("_src");
    attributes.erase("name");
  } else {
    storedSource = value;
  }
  return true;
}

bool rewriteImage(TagAttributes& attributes, std::string& src, IdMap& objectMap, CopyContext& context) {
  int32_t id = nodeIdOfLink(src);
  if (id >= 1) {
    if (context.same) return false;
    int32_t copyId = objectMap.find(id);
    if (!copyId) {
      copyId = context.copy.copyObject(id, mimeTypeOfFile(decodeUtf8Lossy(src)));
      if (copyId) objectMap.add(id, copyId);
    }
    size_t dot = src.find('.');
    src =
        copyId ? std::to_string(copyId) + (dot == std::string::npos ? std::string() : src.substr(dot)) : "0";
    return true;
  }
  if (!startsWith(src, "http://localhost:")) return false;
  bool keptAbsolute = false, converted = false;
  src = storedLocalPath(src, context, keptAbsolute, &converted);
  if (keptAbsolute)
    attributes.erase("name");
  else if (converted && attributes.count("name"))  // an address left as it was gets no second query
    src += "?dbid=" + std::to_string(context.copy.destinationSerial());
  return true;
}

bool rewriteAnchor(std::string& href, const IdMap& nodeMap, CopyContext& context) {
  int32_t id = nodeIdOfLink(href);
  if (id >= 1) {
    if (context.same) return false;
    href = std::to_string(nodeMap.find(id));
    return true;
  }
  FileLink link;
  if (matchFileLink(href, link)) {
    if (context.same) return false;  // as for file images
    replaceAll(link.path, "%7E./", "../");
    restoreParentPathMarker(link.path);
    if (isAbsolutePath(link.path)) return false;
    size_t anchorAt = link.path.find("::");
    std::string anchor = anchorAt == std::string::npos ? std::string() : link.path.substr(anchorAt);
    if (anchorAt != std::string::npos) link.path.resize(anchorAt);
    href = std::string(link.prefix) + context.rebased(link.path) + anchor;
    return true;
  }
  if (!startsWith(href, "http://localhost:")) return false;
  bool keptAbsolute = false;
  href = storedLocalPath(href, context, keptAbsolute);
  return true;
}

// ---------------------------------------------------------------- export

// A data-folder path that stays inside the data folder: not empty, not
// absolute, without a ".." step.
bool staysInDataFolder(const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return false;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
    if (path.compare(start, i - start, "..") == 0) return false;
    start = i + 1;
  }
  return true;
}

std::string base64Of(const std::string& bytes) {
  std::string text((bytes.size() * 4 + 8) / 3 + 1, '\0');
  int n = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  text.resize(size_t(n));
  return text;
}

struct ExportContext {
  LinkExport& document;
  const std::optional<std::string>& imagesFolder;
  std::vector<int32_t>& imageIds;
  std::vector<std::string>& assetPaths;
  std::optional<std::string> folder;

  const std::string& documentFolder() {
    if (!folder) folder = document.documentFolder();
    return *folder;
  }
  // The file path of a "/file/" or "file:///" link as the export writes it.
  std::string fileLinkUrl(FileLink& link) {
    restoreParentPathMarker(link.path);
    return exportPathLink(link.path, documentFolder());
  }
  std::string inImagesFolder(const std::string& name) const {
    return imagesFolder ? percentEncodePath(*imagesFolder) + "/" + name : name;
  }
};

// A data-folder image ("/H/" or "/appdata/"): its path below the data
// folder; false for any other address, for one that does not decode, and for
// one outside the installation's folders of what pages show: "html/" (the
// page template's style sheets, images and scripts) and "icons/" (the node
// icons). The data folder also holds the user's settings, saved logins, web
// history, browser profile and log: an export never carries them.
bool dataFolderImage(const std::string& src, std::string& file) {
  std::string rest;
  if (startsWith(src, "/H/"))
    rest = src.substr(3), file = "html/";
  else if (startsWith(src, "/appdata/"))
    rest = src.substr(9), file.clear();
  else
    return false;
  std::string decoded = encodeUtf8(urlDecodeUtf8(rest));
  if (!staysInDataFolder(decoded)) return false;
  file += decoded;
  for (std::string_view folder : {"html/", "icons/"})
    if (startsWith(file, folder) && file.size() > folder.size()) return true;
  return false;
}

void exportImage(std::string& src, ExportContext& context) {
  FileLink link;
  if (startsWith(src, "/file/")) {
    if (matchFileLink(src, link)) src = context.fileLinkUrl(link);
    return;
  }
  int32_t id = nodeIdOfLink(src);
  if (id <= 0) {
    std::string file;
    if (!dataFolderImage(src, file)) return;
    if (file == "html/c.gif") file = "html/e.gif";  // collapsed nodes are exported open
    src = context.inImagesFolder(percentEncodePath(file));
    appendOnce(context.assetPaths, file);
    return;
  }
  wxString mimeType;
  if (context.imagesFolder) {
    if (!context.document.objectData(id, mimeType, nullptr)) return;
    // The name the image writer gives the object's file.
    src = context.inImagesFolder(std::to_string(id) + "." + encodeUtf8(extensionForMime(mimeType)));
    appendOnce(context.imageIds, id);
    return;
  }
  std::string body;
  if (context.document.objectData(id, mimeType, &body))
    src = "data:" + encodeUtf8(mimeType) + ";base64," + base64Of(body);
}

void exportTag(std::string_view name, TagAttributes& attributes, ExportContext& context) {
  if (name == "img") {
    if (std::string* stored = attribute(attributes, "_src")) {
      FileLink link;
      std::string value = matchFileLink(*stored, link) ? context.fileLinkUrl(link) : *stored;
      attributes.erase("_src");
      attributes["src"] = value;
    } else if (std::string* src = attribute(attributes, "src")) {
      exportImage(*src, context);
    }
  } else if (name == "a") {
    std::string* href = attribute(attributes, "href");
    if (!href) return;
    FileLink link;
    int32_t id = nodeIdOfLink(*href);
    if (id >= 1)
      *href = "#" + std::to_string(id);  // the exported page's anchor of that node
    else if (matchFileLink(*href, link))
      *href = context.fileLinkUrl(link);
  } else if (name == "div") {
    std::string* cls = attribute(attributes, "class");
    std::string* style = attribute(attributes, "style");
    if (!cls || !style || (*cls != "_body_" && *cls != "_node_")) return;
    size_t hidden = style->find("display:none;");
    if (hidden != std::string::npos) style->erase(hidden, 13);
  }
}

}  // namespace

std::string localUrlToStoredPath(const std::string& url, LinkCopy& copy, bool& keptAbsolute) {
  CopyContext context(copy);
  return storedLocalPath(url, context, keptAbsolute);
}

bool rewriteLinksBetweenDocuments(const char* begin, const char* end, const IdMap& nodeMap, IdMap& objectMap,
                                  LinkCopy& copy, std::string& out) {
  out.clear();
  CopyContext context(copy);
  bool changed = false;
  rewriteStartTags(begin, end, out, [&](const std::string& name, TagAttributes& attributes) {
    if (name == "img") {
      if (std::string* stored = attribute(attributes, "_src"))
        changed |= rewriteFileImage(attributes, *stored, context);
      else if (std::string* src = attribute(attributes, "src"))
        changed |= rewriteImage(attributes, *src, objectMap, context);
    } else if (name == "a") {
      if (std::string* href = attribute(attributes, "href"))
        changed |= rewriteAnchor(*href, nodeMap, context);
    }
  });
  return changed;
}

std::string rewriteLinksForExport(const char* begin, const char* end,
                                  const std::optional<std::string>& imagesFolder, LinkExport& document,
                                  std::vector<int32_t>& imageIds, std::vector<std::string>& assetPaths) {
  std::string out;
  ExportContext context{document, imagesFolder, imageIds, assetPaths, std::nullopt};
  rewriteStartTags(begin, end, out, [&](const std::string& name, TagAttributes& attributes) {
    exportTag(name, attributes, context);
  });
  return out;
}

namespace {

// The bytes of a start tag as writeTag gives them, the tag read back by
// parseTag: each double quote of a value is "&quot;" there. False when no
// value holds one (the attributes then read back as they are).
bool quotesEscaped(const TagAttributes& attributes, TagAttributes& readBack) {
  bool any = false;
  for (const auto& [key, value] : attributes)
    any |= std::find(value.begin(), value.end(), '"') != value.end();
  if (!any) return false;
  readBack = attributes;
  for (auto& [key, value] : readBack) replaceAll(value, "\"", "&quot;");
  return true;
}

// appendExportedBody's pass of both steps, tag by tag: false, with `out`
// as it was, when the body holds what the filter reads otherwise than the
// rewrite wrote it (a comment or declaration, a script or style element).
//
// Why one pass gives the bytes of two: the rewrite copies everything but
// start tags, and writes each start tag as writeTag does, which the
// filter's parseTag reads back as the same name and attributes (a quote in
// a value read as "&quot;"), no name twice, and ends where the rewrite
// ended it. Without comments, declarations and raw-text elements, the two
// passes meet every "<" at the same place and take it alike, so the
// filter's decision on the tag read back is all that is left to make.
bool exportInOnePass(const char* p, const char* end, ExportContext& context, std::string& out) {
  const size_t start = out.size();
  std::string name, element;
  TagAttributes attributes, readBack;
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!lt) {
      out.append(p, end);
      return true;
    }
    out.append(p, lt);
    const char* next = lt + 1;
    if (next < end && (*next == '!' || *next == '?')) {
      out.resize(start);
      return false;
    }
    if (next == end || !isAsciiLetter(*next)) {
      out += '<';
      p = next;
      continue;
    }
    p = parseTag(next, end, name, attributes);
    if (equalsIgnoringCase(name, "script") || equalsIgnoringCase(name, "style")) {
      out.resize(start);
      return false;
    }
    exportTag(name, attributes, context);
    assignAsciiLowered(element, name);
    TagAttributes& filtered = quotesEscaped(attributes, readBack) ? readBack : attributes;
    dropUnsafeAttributes(element, filtered);
    writeTag(out, name, filtered);
  }
  return true;
}

}  // namespace

void appendExportedBody(const char* begin, const char* end, const std::optional<std::string>& imagesFolder,
                        LinkExport& document, std::vector<int32_t>& imageIds,
                        std::vector<std::string>& assetPaths, std::string& out) {
  ExportContext context{document, imagesFolder, imageIds, assetPaths, std::nullopt};
  out.reserve(out.size() + (end - begin) + (end - begin) / 16);
  if (exportInOnePass(begin, end, context, out)) return;
  // The ids and paths the partial pass collected come again in the same
  // order, and each is collected once.
  out += sanitizePastedHtml(rewriteLinksForExport(begin, end, imagesFolder, document, imageIds, assetPaths));
}
