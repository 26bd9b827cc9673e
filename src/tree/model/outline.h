// The outline of a document as the tree shows it, without a window: the
// entries of one level, the path from a group root down to a node, and the
// look of an item from its node's properties (falling back to the document's).
// The page server's threads read and extend the same document (a page's
// stored objects, project values), so every function here reads it holding
// documentStoreLock and hands out what an item shows, taken under the lock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "core/rgbcolour.h"

class Database;
class Node;

// Bold, italic and underline: the letters "B", "I" and "U" anywhere in `attr`.
struct StyleFlags {
  bool bold = false, italic = false, underline = false;
  bool operator==(const StyleFlags&) const = default;
};
StyleFlags styleFlagsOf(const wxString& attr);

// Font and colours of an item or of the whole tree.
struct OutlineLook {
  StyleFlags style;
  int pointSize = 0;  // 0: the toolkit's default size
  wxString faceName;  // empty: the toolkit's default face
  RgbColour text;     // null: the control's own colour
  RgbColour background;
};

// What the item of one node shows.
struct OutlineEntry {
  Node* node = nullptr;
  bool hasChildren = false;  // the node's own "ch" is not empty (its children may not exist)
  wxString caption;          // "cap"
  wxString iconName;         // "i"
  OutlineLook look;          // nodeLook
};

// The entry of one node (an empty one for null).
OutlineEntry outlineEntryOf(Node* node);

// The children of `parent` in "ch" order; ids without a node are skipped, and
// so are the ids in `exclude` (the nodes of the item's ancestors, which would
// make a "ch" cycle show the same nodes again and again).
std::vector<OutlineEntry> outlineLevel(Database* db, Node* parent, const std::vector<int32_t>& exclude = {});

// The ids from the group root's child down to `id` (outermost first, the root
// excluded; empty when `id` is the root), following "p". None when the walk
// reaches -1, an id without a node, or a parent cycle before the root.
std::optional<std::vector<int32_t>> pathFromRoot(Database* db, int32_t id, int32_t rootId);

// Whether `node` is a page of the document's outline: a page (not the style
// sheet, not a stored object) reached from the document's root through the
// child lists. Checked upwards: every step's "p" names a page whose "ch"
// holds the step, up to the root, without meeting a node twice. (A node
// listed by a parent its "p" does not name counts as not reached.)
bool isOutlinePage(Database* db, Node* node);

// A node's look: "NFattr", "NFsize", "NFname", "Nfc" and "Nhi" of the node,
// each falling back to the document's value.
OutlineLook nodeLook(Node* node);
// The control's look: the document's "NFattr", "NFsize", "NFname", its text
// colour "Nfc" and its background "Tbg".
OutlineLook documentLook(Database* db);
