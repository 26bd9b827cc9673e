// One block of a document in memory: a page, a stored object or the style
// sheet. Its header (properties by key id) and its body (bytes) are loaded
// from the file on first use; a clean body is released again after use.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "core/rgbcolour.h"
#include "store/format.h"

class Database;

// The root of every document's tree (its parent "p" is -1).
constexpr int32_t rootNodeId = 1;

// The operations of Node::editChildren on a "ch" list, by the numbers its
// callers have always passed.
namespace ChildEdit {
enum : int {
  insertFirst = 0,   // the child first
  append = 1,        // the child last
  moveUp = 2,        // swapped with the id before it
  moveDown = 3,      // swapped with the id after it
  insertBefore = 4,  // before the other id (last when the other is absent)
  insertAfter = 5,   // after the other id
  remove = 6,        // taken out
};
}  // namespace ChildEdit

class Node {
 public:
  // State flags; the value Deleted alone marks a node on the deleted list.
  enum : uint8_t { HeaderChanged = 1, BodyChanged = 2, New = 4, Deleted = 8 };
  // Made only by its Database: id 0, state New, no header, no body.
  explicit Node(Database* owner, uint8_t type);
  // A document's nodes come from the block pool: opening one makes them all.
  static void* operator new(size_t bytes);
  static void operator delete(void* node, size_t bytes) noexcept;

  int32_t id = 0;
  uint8_t type;
  uint8_t state = New;
  uint8_t compressed = 0;               // the stored body blob is zlib-compressed
  uint8_t encrypted = 0;                // the document had a cipher when the node was made or saved
  uint8_t flag = 0;                     // attr bit 2, carried unchanged
  std::optional<NodeHeader> header;     // absent until loaded
  std::optional<std::string> bodyData;  // unpacked body; absent until loaded
  int32_t bodyLength = 0;
  Database* owner;
  // The stored body did not unpack (it did not inflate): it reads as a body
  // that cannot be read, and until a new body is set, saves keep the stored
  // blob of this node, so the damaged data is never replaced.
  bool bodyUnreadable = false;
  // Changes whenever the body's bytes may change (a new body, a dropped
  // change); unique in the process, so that a copy of the bytes kept
  // elsewhere is known to be still this node's body while it matches.
  uint64_t bodyVersion;
  // The same for the header: changes whenever a property may change (set,
  // removed, loaded from the file), so that what is built from the
  // properties can be kept while it matches. Whoever writes `header`
  // directly calls headerChanged().
  uint64_t headerVersion;
  void headerChanged();

  // ---- properties (the header is loaded on demand)
  // The header's value, else the project's value of the key, else empty.
  wxString getAttr(int32_t key);
  // getAttr as UTF-8 (encodeUtf8 of it); a stored value of plain ASCII is
  // copied as it is, without the wide string.
  std::string getAttrUtf8(int32_t key);
  // getAttr read as a whole decimal number (leading blanks allowed); 0 otherwise.
  int32_t getInt(int32_t key);
  uint32_t getULong(int32_t key);
  // "RRGGBB"; the null colour for an empty value.
  RgbColour getColour(int32_t key);
  // Fills at most n integers of the list value; returns how many.
  int getIntArray(int32_t key, int32_t* values, int n);
  // Every item of the "," list value; an empty value gives an empty list.
  std::vector<int32_t> getIntList(int32_t key);
  // Stores the value and marks the header changed.
  void setAttr(int32_t key, const wxString& value);
  void setColour(int32_t key, const RgbColour& colour);
  void setInt(int32_t key, int32_t n);
  void setIntList(int32_t key, const std::vector<int32_t>& list);
  // Removes the header value (the project value shows again); marks the
  // header changed only when there was one.
  void removeAttr(int32_t key);
  uint32_t getSize();
  int32_t getParent();
  void setMime(const wxString& type);
  void setParent(int32_t id);

  // ---- bodies
  // The body bytes, loaded by the owner when absent; null when the stored
  // body could not be read (see Database::readBody): nothing is kept then,
  // and the next call reads again.
  const std::string* readableBody();
  // The same, with an empty body for one that could not be read: for
  // callers that only show or search the text. A caller that serves, copies
  // or stores the bytes uses readableBody.
  const std::string& body();
  // Replace the body with a copy; mark it changed, set "sz" and "s".
  void setBodyBytes(const std::string& bytes);
  void setBodyText(const wxString& text);  // stored as UTF-8 up to the first NUL
  void setBodyBuffer(const void* bytes, size_t length);
  // Takes the bytes over as the body of a stored object; sets "sz", "m"
  // (from the file name), "fname", "ref" 1, "s" and marks the body changed.
  void setObjectData(std::string&& bytes, const wxString& fileName);
  // The whole file as the body (as setObjectData, "fname" without folder);
  // false, changing nothing, when the file cannot be read.
  bool setBodyFromFile(const wxString& path);
  // Frees the body unless it is changed or the node is new.
  void releaseBody();
  // Frees the body and forgets an unsaved body change.
  void dropBody();
  // An empty body, marked changed so that the next save stores it; "sz" 0.
  void clearBody();
  // Frees the body whatever the state (after a save).
  void freeBody();
  // The body as text (UTF-8, invalid bytes as U+FFFD), no-break spaces as
  // blanks; then releaseBody.
  wxString bodyText();
  // The text a search sees: plain-text pages as they are (no-break spaces as
  // blanks), link nodes empty, HTML converted to plain text; then releaseBody.
  wxString plainText();
  // The same text as UTF-8 bytes, not decoded (invalid bytes stay as they are).
  std::string plainTextBytes();
  // The same bytes for a search: kept by the owner while the body stays the
  // same (see PlainTextCache), so that a repeated search does not read and
  // convert the body again. A view of the kept text or of `scratch`, valid
  // until the body changes or `scratch` is used again. A body read from an
  // external file, or one that could not be read whole, is never kept.
  std::string_view searchText(std::string& scratch);

  // ---- tree links
  // Edits the "ch" list by one of the ChildEdit operations on `child` (and
  // `other` for insertBefore and insertAfter). Stores the list and returns
  // its new length. A run of edits works on the list as numbers; its text is
  // written into the header when "ch" is next read (getAttr) or the header is
  // saved or copied (flushChildList), so that an edit costs no re-reading of
  // a long list.
  int32_t editChildren(int32_t child, int op, int32_t other);
  // Writes the edited "ch" list into the header; call before using `header` directly.
  void flushChildList();

 private:
  NodeHeader& loadedHeader();
  // The "ch" list being edited, ahead of its text in the header; empty when
  // the header's text is current.
  // (a deque: a new child goes first in constant time, however long the list;
  // held apart, as only a node whose children are being edited has one)
  std::unique_ptr<std::deque<int32_t>> editedChildren;
  void bodyReplaced();
  // How the plain text is made from the body (one of the kinds in node.cpp).
  uint8_t plainTextKind();
  // Converts the body by `kind` into `out`, then releases the body; false
  // when the stored body could not be read whole.
  bool convertBody(uint8_t kind, std::string& out);
};
