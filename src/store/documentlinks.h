// The link passes of the html library over open documents: the Database side
// of LinkCopy and LinkExport, and the passes called with documents. Callers
// on the main thread hold the document store lock while a pass runs (the
// pass between documents adds stored objects to the destination).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "html/linkrewrite.h"

class Database;

// Copies from `source` into `destination` (may be one document).
class DatabaseLinkCopy : public LinkCopy {
 public:
  DatabaseLinkCopy(Database* source, Database* destination) : source(source), destination(destination) {}
  bool sameDocument() const override { return source == destination; }
  std::string sourceFolder() const override;
  std::string destinationFolder() const override;
  bool destinationIsNew() const override;
  int32_t destinationSerial() const override;
  // A new object of `mimeType` in the destination, its header and body those
  // of the source's node (Database::copyNodeData, no destination document).
  // 0 when the source has no such node, or when its body cannot be read: then
  // no object is made, `unreadableObject` is true and later calls give 0.
  int32_t copyObject(int32_t sourceId, const wxString& mimeType) override;
  // Some object's body could not be read by copyObject (its links became "0").
  bool unreadableObject() const { return unreadable; }

 private:
  bool unreadable = false;
  Database* source;
  Database* destination;
};

// The stored objects and folder of an exported document.
class DatabaseLinkExport : public LinkExport {
 public:
  explicit DatabaseLinkExport(Database* document) : document(document) {}
  std::string documentFolder() const override;
  // The node's "m" and body; the body is released again after reading.
  // False when there is no such node or its body cannot be read.
  bool objectData(int32_t id, wxString& mimeType, std::string* body) override;

 private:
  Database* document;
};

// The passes of html/linkrewrite.h and the anchor of html/linkify.h for open
// documents.
bool rewriteLinksBetweenDocuments(const char* begin, const char* end, const IdMap& nodeMap, IdMap& objectMap,
                                  Database* source, Database* destination, std::string& out);
std::string localUrlToStoredPath(const std::string& url, Database* source, Database* destination,
                                 bool& keptAbsolute);
std::string rewriteLinksForExport(const char* begin, const char* end,
                                  const std::optional<std::string>& imagesFolder, Database* document,
                                  std::vector<int32_t>& imageIds, std::vector<std::string>& assetPaths);
void appendExportedBody(const char* begin, const char* end, const std::optional<std::string>& imagesFolder,
                        Database* document, std::vector<int32_t>& imageIds,
                        std::vector<std::string>& assetPaths, std::string& out);
// The anchor of a link node's "url"; relative file links are read against
// the folder of the document's file.
std::string fileLinksToAnchors(const std::string& link, Database* document);
