// The link passes over page HTML: between documents, when nodes or HTML move
// from one document into another, node links are mapped to the copies,
// images of stored objects get copied objects, relative file links are
// re-based from the source document's folder to the destination's, and
// addresses of the page server become stored forms; for export, file links
// become "file://" addresses or relative paths, object images files in an
// images folder or Base64 "data:" addresses, data-folder images assets to
// copy, node links anchors of the exported page, and collapsed outline
// nodes are shown open.
//
// Both passes copy the HTML byte for byte except start tags, which are read
// by parseTag, rewritten and written back as "<" + name, then
// ' name="value"' for every attribute in name order (a double quote in a
// value as "&quot;"), then ">". Comments, declarations ("<!...>", "<?...>"),
// end tags, the contents of script and style elements, and a "<" that
// begins no tag (not followed by a letter) pass unchanged.
//
// The passes see a document through the interfaces below, which the store
// implements over its Database (store/documentlinks.h). They run on the main
// thread; the one between documents adds objects to the destination, so its
// caller holds the document store lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

// Ordered (source node id, copy's node id) pairs; a lookup takes the first
// pair for the id.
class IdMap {
 public:
  void add(int32_t source, int32_t copy);
  // The copy's id of the first pair for `source`; 0 when there is none.
  int32_t find(int32_t source) const;
  const std::vector<std::pair<int32_t, int32_t>>& pairs() const { return list; }
  bool empty() const { return list.empty(); }

 private:
  std::vector<std::pair<int32_t, int32_t>> list;
  std::unordered_map<int32_t, int32_t> first;  // source id -> index in list
};

// The two documents of one copy as the pass between documents sees them.
class LinkCopy {
 public:
  virtual ~LinkCopy() = default;
  // Source and destination are one document: node links and object images stay.
  virtual bool sameDocument() const = 0;
  // The folders relative file links of each document are read against
  // (absolute, folded; documentFolderOf).
  virtual std::string sourceFolder() const = 0;
  virtual std::string destinationFolder() const = 0;
  // The destination has no file yet: paths cannot be made relative to it.
  virtual bool destinationIsNew() const = 0;
  // The destination's document serial, the "dbid" of local addresses.
  virtual int32_t destinationSerial() const = 0;
  // A new stored object of `mimeType` in the destination made a copy of the
  // source's node `sourceId`; its id, or 0 when the source holds no such node.
  virtual int32_t copyObject(int32_t sourceId, const wxString& mimeType) = 0;
};

// The exported document as the export pass sees it.
class LinkExport {
 public:
  virtual ~LinkExport() = default;
  // The folder relative file links of the document are read against.
  virtual std::string documentFolder() const = 0;
  // The MIME type ("m") of node `id`, and its body when `body` is given;
  // false when the document holds no such node.
  virtual bool objectData(int32_t id, wxString& mimeType, std::string* body) = 0;
};

// Rewrites [begin, end) into `out` for the destination of `copy`: node links
// by `nodeMap` ("0" for a node it lacks), object images by `objectMap`, to
// which every object copied here is appended, file links re-based, local
// addresses made stored forms (localUrlToStoredPath). True when any
// attribute was rewritten; `out` is always the rebuilt HTML.
bool rewriteLinksBetweenDocuments(const char* begin, const char* end, const IdMap& nodeMap, IdMap& objectMap,
                                  LinkCopy& copy, std::string& out);

// An address of the page server ("http://localhost:PORT/SEGMENT/PATH")
// URL-decoded as the stored form SEGMENT + PATH, the query dropped; a
// relative "/file/" path is re-based from the source's folder to the
// destination's, and `keptAbsolute` tells that it had to stay absolute (the
// destination is new). Any other address comes back decoded.
std::string localUrlToStoredPath(const std::string& url, LinkCopy& copy, bool& keptAbsolute);

// The body [begin, end) as an export writes it for `document`. With
// `imagesFolder` an object image becomes imagesFolder + "/" + id + "." +
// extensionForMime(type) and its id is appended to `imageIds`; without one it
// is embedded as a "data:" address. Data-folder images ("/H/", "/appdata/")
// of the installation's "html/" (the page template's style sheets, images and
// scripts) and "icons/" folders become their data-folder path (below
// the images folder when one is given), appended to `assetPaths`; any other
// file of the data folder (the user's settings, logins, history, log) and
// one that would leave it ("..", an absolute path) is left as it is and not
// collected. Each id and path is appended once.
std::string rewriteLinksForExport(const char* begin, const char* end,
                                  const std::optional<std::string>& imagesFolder, LinkExport& document,
                                  std::vector<int32_t>& imageIds, std::vector<std::string>& assetPaths);

// The body [begin, end) as an exported page holds it, appended to `out`:
// rewriteLinksForExport (its arguments as there), then sanitizePastedHtml
// over what that wrote, the same bytes as the two passes. A body without
// comments, declarations ("<!", "<?") and script and style elements is
// rewritten and filtered tag by tag in one pass; any other goes through
// the two passes.
void appendExportedBody(const char* begin, const char* end, const std::optional<std::string>& imagesFolder,
                        LinkExport& document, std::vector<int32_t>& imageIds,
                        std::vector<std::string>& assetPaths, std::string& out);

// Appends `value` unless `list` holds it already: how the export's passes
// collect ids and paths, each once, in the order first met.
template <class T>
void appendOnce(std::vector<T>& list, const T& value) {
  for (const T& kept : list)
    if (kept == value) return;
  list.push_back(value);
}
