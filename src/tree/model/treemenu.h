// The outline tree's context menu and keyboard map, without a window: which
// entries the menu holds for an item, and what a key does. The tree builds
// its wxMenu from treeContextMenu() and acts on treeKeyAction().
#pragma once

#include <vector>

#include <wx/string.h>

#include "tree/model/outline.h"

class Node;

// The tree's menu command ids (menu events sent to the tree).
namespace treecmd {
inline constexpr int newNodeMenu = 12;  // carries the new-node submenu only
inline constexpr int newChild = 14;
inline constexpr int newSiblingBelow = 15;
inline constexpr int newSiblingAbove = 16;
inline constexpr int newBookmark = 17;
inline constexpr int deleteNode = 18;
inline constexpr int renameNode = 19;
inline constexpr int pasteLabel = 20;
inline constexpr int icon = 21;
inline constexpr int fontMenu = 22;  // carries the font submenu only
inline constexpr int font = 23;
inline constexpr int textColour = 24;
inline constexpr int textColourChosen = 25;
inline constexpr int highlight = 26;
inline constexpr int highlightChosen = 27;
inline constexpr int bold = 28;
inline constexpr int italic = 29;
inline constexpr int underline = 30;
inline constexpr int defaultFont = 31;
inline constexpr int defaultTextColour = 32;
inline constexpr int sortChildren = 37;
inline constexpr int cutNode = 38;
inline constexpr int pasteMenu = 39;  // carries the paste submenu only
inline constexpr int pasteBelow = 40;
inline constexpr int pasteAbove = 41;
inline constexpr int pasteChild = 42;
inline constexpr int pasteCancel = 43;
inline constexpr int openInNewTab = 49;
inline constexpr int openInNewWindow = 50;
inline constexpr int openInBrowser = 51;
inline constexpr int editBookmark = 52;
inline constexpr int properties = 53;
}  // namespace treecmd

// The commands the tree posts to its main window.
namespace framecmd {
inline constexpr int toggleEditMode = 1418;
inline constexpr int toggleNavigation = 1421;
inline constexpr int save = 5003;
}  // namespace framecmd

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
