// The outline tree's context menu and keyboard map, without a window: which
// entries the menu holds for an item, and what a key does. The tree builds
// its wxMenu from treeContextMenu() and acts on treeKeyAction().
#pragma once

#include <vector>

#include <wx/string.h>

#include "core/commands.h"
#include "tree/model/outline.h"

class Node;

// What the menu depends on.
struct TreeMenuContext {
  bool isRoot = false;         // the item is the tree's root item
  bool externalUrl = false;    // the node's "url" is an outside web address
  bool clipboardNode = false;  // the clipboard offers the node format
  bool clipboardText = false;  // the clipboard offers Unicode text
  StyleFlags style;            // the node's style letters (with the document's fallback)
};

// One menu entry: a command (plain or check), a separator, or a submenu.
struct TreeMenuEntry {
  enum class Kind { command, check, separator, submenu };
  Kind kind = Kind::command;
  int id = 0;
  wxString textKey;
  wxString image;  // entry name in "toolbar.zip"; empty for none
  bool checked = false;
  std::vector<TreeMenuEntry> submenu;
  // The tree's own key for the command (treeKeyAction), shown beside the
  // entry: a toolkit key code (letters upper case), code 0 for none.
  struct ShownKey {
    int code = 0;
    bool ctrl = false;
    bool shift = false;
  } shownKey;
};

std::vector<TreeMenuEntry> treeContextMenu(const TreeMenuContext& context);
// The context of a node's item; the clipboard fields are left false.
TreeMenuContext treeMenuContextOf(Node* node, bool isRoot);

// What a key does in the tree.
enum class TreeKeyAction {
  passOn,  // to the control's own handling
  postToggleNavigation,
  postToggleEditMode,
  postSave,
  deleteNode,
  newSiblingAbove,
  newChild,
  newSiblingBelow,
  moveLeft,
  outdentWithFollowing,
  moveUp,
  moveDown,
  moveRight,
  icon,
  rename
};
// `keyCode` is the toolkit's key code (letters upper case); only Ctrl and
// Shift are looked at.
TreeKeyAction treeKeyAction(int keyCode, bool ctrl, bool shift, bool navigationMode);
