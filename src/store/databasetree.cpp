// Walks over the "ch" lists, file links relative to the document's folder,
// and copying a node into another document.
#include <set>

#include <wx/filename.h>
#include <wx/regex.h>

#include "core/filepath.h"
#include "core/strutil.h"
#include "core/utf8text.h"
#include "store/database.h"
#include "store/format.h"

// ---------------------------------------------------------------- tree walks

void Database::collectSubtree(int32_t id, std::vector<int32_t>& out) {
  // Depth-first with an explicit stack: a deep outline cannot exhaust the
  // call stack, and a node already visited (a "ch" cycle in a damaged file)
  // is not entered again.
  ReadWalk walk(*this);
  std::set<int32_t> visited;
  std::vector<int32_t> stack{id};
  while (!stack.empty()) {
    int32_t current = stack.back();
    stack.pop_back();
    if (!visited.insert(current).second) continue;
    Node* node = getNode(current);
    if (!node && current != id) continue;
    out.push_back(current);
    if (!node) continue;
    std::vector<int32_t> children = node->getIntList(Key::ch);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!visited.count(*it)) stack.push_back(*it);
  }
}

bool Database::isDescendant(int32_t id, int32_t ancestorId) {
  ReadWalk walk(*this);
  std::set<int32_t> visited{ancestorId};
  std::vector<int32_t> stack{ancestorId};
  while (!stack.empty()) {
    Node* node = getNode(stack.back());
    stack.pop_back();
    if (!node) continue;
    for (int32_t child : node->getIntList(Key::ch)) {
      if (child == id) return true;
      if (visited.insert(child).second) stack.push_back(child);
    }
  }
  return false;
}

int32_t Database::groupForNode(int32_t nodeId, int32_t groupId) {
  if (groupId == rootNodeId || groupId == nodeId || isDescendant(nodeId, groupId)) return groupId;
  return rootNodeId;
}

// ---------------------------------------------------------------- paths

// The folder a relative link of the document is read against.
static wxString documentFolder(const Database* doc) {
  return wxString::FromUTF8(documentFolderOf(doc ? doc->fileName : wxString()));
}

static wxString resolveAgainst(const wxString& relative, const wxString& folder) {
  return wxString::FromUTF8(absolutePath(encodeUtf8(relative), encodeUtf8(folder)));
}

// `target` written relative to `folder` (both absolute and normalised).
static wxString relativeTo(const wxString& target, const wxString& folder) {
  std::string out;
  if (!relativePath(encodeUtf8(target), encodeUtf8(folder), out)) return target;
  return wxString::FromUTF8(out);
}

wxString Database::localPathOfUrl(Node* node) {
  const wxString url = node->getAttr(Key::url);
  if (!url.StartsWith("file:///")) return wxString();
  // As every reader of a stored link reads it.
  const std::optional<FileLinkTarget> target =
      resolveFileLink(encodeUtf8(url), encodeUtf8(documentFolder(this)));
  return target ? wxString::FromUTF8(target->path) : wxString();
}

// ---------------------------------------------------------------- copies

// A relative "file:///" or "/file/" url of `source` re-based for `dest`.
static wxString rebasedUrl(const wxString& url, const Database* source, const Database* dest) {
  static const wxRegEx pattern("^(file:///|/file/)((.{1,2}).*)", wxRE_ADVANCED);
  if (!pattern.Matches(url)) return url;
  wxString prefix = pattern.GetMatch(url, 1), path = pattern.GetMatch(url, 2);
  if (isAbsolutePath(path)) return url;
  bool staysRelative = dest && !dest->fileName.empty();
  // Resolved as written, a "~./" step is a folder name; that survives a
  // relative result (read back as "../" it leads to the same file) but would
  // break an absolute one, so there it is turned back into "../" first.
  if (!staysRelative) restoreParentPathMarker(path);
  wxString full = resolveAgainst(path, documentFolder(source));
  if (staysRelative) full = relativeTo(full, documentFolder(dest));
  full.Replace("\\", "/");
  full.Replace("../", "~./");
  return prefix + full;
}

bool Database::copyNodeData(Node* source, Node* dest, Database* destDb) {
  dest->getAttr(Key::p);  // loads both headers
  source->getAttr(Key::p);
  // The body first: a copy whose body could not be read would be an empty
  // page that looks complete.
  const std::string* body = source->readableBody();
  if (!body) return false;
  source->flushChildList();
  dest->flushChildList();
  wxString keptParent;
  if (std::optional<std::string_view> parent = dest->header->value(Key::p))
    keptParent = headerValueText(*parent);
  dest->header = *source->header;
  dest->headerChanged();
  dest->state |= Node::HeaderChanged;
  if (!keptParent.empty()) dest->setAttr(Key::p, keptParent);
  dest->removeAttr(Key::ch);
  dest->removeAttr(Key::grpsel);
  dest->removeAttr(Key::grpexp);
  wxString url = dest->getAttr(Key::url);
  wxString rebased = rebasedUrl(url, this, destDb);
  if (rebased != url) dest->setAttr(Key::url, rebased);
  dest->setBodyBuffer(body->data(), body->size());
  source->releaseBody();
  return true;
}
