/*
 * Connects the link rewriting, which works through small adapter objects, to open Database
 * documents. Each function taking Database pointers builds an adapter on the stack, or just looks
 * up the document's folder, and calls the overload of the same name that does the work. That
 * overload can call back into the adapter for folders, serials and objects. The copying adapter
 * adds objects to the destination, while the exporting one only reads them.
 */
#include "store/documentlinks.h"

#include "core/filepath.h"
#include "core/utf8text.h"
#include "html/linkify.h"
#include "store/database.h"

std::string DatabaseLinkCopy::sourceFolder() const { return documentFolderOf(source->fileName); }

std::string DatabaseLinkCopy::destinationFolder() const { return documentFolderOf(destination->fileName); }

// Either sign is enough: the flag, or a document that has no file name yet.
bool DatabaseLinkCopy::destinationIsNew() const {
  return destination->isNew || destination->fileName.empty();
}

int32_t DatabaseLinkCopy::destinationSerial() const { return destination->serial; }

// Returns the id of the new object in the destination, or 0 when nothing was copied.
int32_t DatabaseLinkCopy::copyObject(int32_t sourceId, const wxString& mimeType) {
  // The source's file was busy a moment ago: the next object would only wait
  // out the same lock.
  if (unreadable) return 0;
  Node* original = source->getNode(sourceId);
  if (!original) return 0;
  Node* copy = destination->newObject(mimeType);
  if (!copy) return 0;
  if (!source->copyNodeData(original, copy, nullptr)) {
    // No empty object in the copy's place: the caller learns of it instead.
    destination->deleteNode(copy->id);
    // Stays set for the life of this adapter, so later objects return 0 at once; the next
    // rewriting call builds a new adapter and tries again.
    unreadable = true;
    return 0;
  }
  return copy->id;
}

std::string DatabaseLinkExport::documentFolder() const { return documentFolderOf(document->fileName); }

// A null body asks for the type alone and skips reading the data. On a failed read the type has
// already been set.
bool DatabaseLinkExport::objectData(int32_t id, wxString& mimeType, std::string* body) {
  Node* node = document->getNode(id);
  if (!node) return false;
  mimeType = node->getAttr(Key::m);
  if (body) {
    // An object whose body cannot be read now is not exported as an empty one.
    const std::string* bytes = node->readableBody();
    if (!bytes) return false;
    *body = *bytes;
    // The bytes belong to the node, so they are copied out before this release.
    node->releaseBody();
  }
  return true;
}

bool rewriteLinksBetweenDocuments(const char* begin, const char* end, const IdMap& nodeMap, IdMap& objectMap,
                                  Database* source, Database* destination, std::string& out) {
  DatabaseLinkCopy copy(source, destination);
  // The adapter argument selects the other overload, so this is no recursion.
  return rewriteLinksBetweenDocuments(begin, end, nodeMap, objectMap, copy, out);
}

std::string localUrlToStoredPath(const std::string& url, Database* source, Database* destination,
                                 bool& keptAbsolute) {
  DatabaseLinkCopy copy(source, destination);
  return localUrlToStoredPath(url, copy, keptAbsolute);
}

std::string rewriteLinksForExport(const char* begin, const char* end,
                                  const std::optional<std::string>& imagesFolder, Database* document,
                                  std::vector<int32_t>& imageIds, std::vector<std::string>& assetPaths) {
  DatabaseLinkExport exported(document);
  return rewriteLinksForExport(begin, end, imagesFolder, exported, imageIds, assetPaths);
}

void appendExportedBody(const char* begin, const char* end, const std::optional<std::string>& imagesFolder,
                        Database* document, std::vector<int32_t>& imageIds,
                        std::vector<std::string>& assetPaths, std::string& out) {
  DatabaseLinkExport exported(document);
  appendExportedBody(begin, end, imagesFolder, exported, imageIds, assetPaths, out);
}

std::string fileLinksToAnchors(const std::string& link, Database* document) {
  // A null document counts as one without a file name.
  return fileLinksToAnchors(link, documentFolderOf(document ? document->fileName : wxString()));
}
