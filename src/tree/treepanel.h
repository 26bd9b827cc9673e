// The outline tree: one group of the open document as a tree control, its
// root item the group's root node. Items are made lazily: an item's children
// are loaded when it expands and discarded when it collapses. Selecting an
// item shows its node in the current page (through TreeHost) unless the tree
// is in navigation mode.
#pragma once

#include <wx/wx.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <wx/treectrl.h>

#include "core/commands.h"
#include "html/linkrewrite.h"
#include "tree/model/nodetransfer.h"
#include "tree/model/outline.h"

class GroupContainer;
class IGetPanel;
struct OpenTarget;
class TreeHost;
class Database;
class Node;

// The data of every item: the node it shows (owned by the Database).
class TreeItem : public wxTreeItemData {
 public:
  explicit TreeItem(Node* node) : node(node) {}
  Node* node;
};

class TreePanel;

// A snapshot of an item, taken before a move re-creates it at its new place.
struct TreeItemState {
  wxTreeItemId item;
  Node* node = nullptr;
  wxString text;
  int image = -1, selectedImage = -1;
  bool hasChildren = false;
  bool expanded = false;
  wxTreeItemId parent;
  Node* parentNode = nullptr;
  // Fills the snapshot from the item of `tree`.
  void capture(TreePanel& tree, const wxTreeItemId& item);
};

// The node's caption and the icon-list index of its icon name (0 when unknown).
std::pair<wxString, int> nodeTitleAndIcon(Node* node);

class TreePanel : public wxTreeCtrl {
 public:
  enum { treeId = 10 };
  // The longest caption a pasted title keeps.
  static constexpr size_t maxPastedTitle = 150;

  // The control (id 10, name "treeCtrl") over the shared node icon list.
  // `getPanel` and `host` are the main window (not owned); null for a tree
  // without one, whose calls to the window are left out.
  TreePanel(wxWindow* parent, IGetPanel* getPanel, TreeHost* host, Database* database);
  ~TreePanel() override;

  // The theme's look for the control, asked once and kept until the system
  // colours change: the toolkit asks for it at each paint, three times.
  wxVisualAttributes GetDefaultAttributes() const override;

  // Rebuilds the tree for a group: the root item, its children, the group's
  // remembered expanded branches; navigation mode off.
  void loadTree(Node* groupRoot);
  // Inserts the child items of `item` from its node's "ch"; returns how many.
  int loadChildren(const wxTreeItemId& item);
  // The item of the node with `id` in the shown group, loading and expanding
  // its ancestors (and itself with `expand`); invalid when not in the group.
  wxTreeItemId findItem(int32_t id, bool expand);
  // Depth-first search of the loaded items from `start` for the node's item.
  wxTreeItemId findItemOfNode(const wxTreeItemId& start, Node* node);
  // Selects the node's item (null: the group's remembered one, else the root)
  // and has the page show it; a node of another group posts command 1424
  // (extra long = node id) to the main window when `postWhenMissing`.
  void selectNode(Node* node, bool postWhenMissing);
  // The node of the selected item; null when nothing is selected.
  Node* getSelectedNode();
  // The node of an item; null for an invalid item or one without data.
  Node* nodeOf(const wxTreeItemId& item) const;
  // The item of the node with that id, found afresh: among the loaded items,
  // else in the shown group (findItem, loading its ancestors); invalid when
  // the node is gone or outside the group. A command that ran a modal loop
  // (a message box, a dialog, a popup menu), in which queued commands may
  // reload or collapse the tree, finds its item again with it.
  wxTreeItemId itemOfNodeId(int32_t id);
  // Ids of the expanded items (depth first, root first) and the selected id
  // (left unchanged when nothing is selected).
  void collectExpandedIds(std::vector<int32_t>& ids, int32_t& selectedId);

  // Font and colours of one item from its node.
  void applyNodeLook(const wxTreeItemId& item, Node* node);
  static StyleFlags styleFlags(Node* node);
  // Background, text colour and font of the control from the document.
  void applyDocumentLook();
  // The control's look and every loaded item's look again.
  void reapplyLook();
  // Stores `colour` as the document's "Tbg" and shows it.
  void setTreeBackgroundColour(const wxColour& colour);
  // Sets the node's caption (and its icon when `iconName` is not empty) and
  // shows both in the item; the selected item's tab is relabelled.
  Node* setItemTitleAndIcon(const wxTreeItemId& item, const wxString& title, const wxString& iconName);
  // Empties the tree (document closed): white background, navigation mode off.
  void clear();

  // Whether the tree handles the node command `id` (its tool in the
  // navigation pane, its menu entry); a command whose handler is not built
  // yet is kept disabled by update-UI.
  static bool handlesCommand(int id);

  // ---- node commands (treecommands.cpp). Each acts on its target item:
  // the pending context item when one is set (taken, so cleared), else the
  // selected item; the moves take the selection; no target does nothing.
  // A new page as the first child of the item's node; its item is not
  // selected. Returns (invalid, null) when nothing was made.
  std::pair<wxTreeItemId, Node*> newChildAtTop(const wxTreeItemId& parent);
  // A new page right after the item's node; (invalid, null) for the root item.
  std::pair<wxTreeItemId, Node*> newSiblingBelow(const wxTreeItemId& item);
  // A new page below the selection (as its first child for the root); none
  // when the document is closed, or "bm.SelectItem" without a selection.
  std::pair<wxTreeItemId, Node*> newNodeAtSelection();
  // Stores `text` (line feeds as spaces) as the node's caption and relabels
  // the tabs and the group panel showing it; the caller sets the item's label.
  void renameNode(const wxTreeItemId& item, wxString text);
  // The outdent that takes the following siblings along as the node's last
  // children (reached by a key only).
  void onOutdentWithFollowing();

  void onNewChild(wxCommandEvent& event);
  // Gives the tree the focus unless it has it already.
  void keepFocusHere();
  void onNewSiblingBelow(wxCommandEvent& event);
  void onNewSiblingAbove(wxCommandEvent& event);
  void onDeleteNode(wxCommandEvent& event);
  void onRenameNode(wxCommandEvent& event);
  void onPasteLabel(wxCommandEvent& event);
  void onMoveUp(wxCommandEvent& event);
  void onMoveDown(wxCommandEvent& event);
  void onMoveLeft(wxCommandEvent& event);
  void onMoveRight(wxCommandEvent& event);
  void onSortChildren(wxCommandEvent& event);
  void onEndLabelEdit(wxTreeEvent& event);
  void onDeleteItem(wxTreeEvent& event);

  // ---- context menu and keys (treecontextmenu.cpp)
  // The menu of the item under the mouse; the item is the context item
  // while a command chosen from the menu is pending (cleared when the menu
  // closes without a choice).
  void onItemRightClick(wxTreeEvent& event);
  // The keys of treeKeyAction(); every other key goes to the control.
  void onKey(wxTreeEvent& event);
  // Whether the clipboard offers copied nodes (and, in `text`, Unicode text);
  // false for both when it cannot be opened.
  static bool clipboardHoldsNode(bool* text);

  // ---- look, bookmarks, links and properties (treenodelook.cpp, treebookmarks.cpp)
  // A new read-only bookmark node below the selection (the main window's
  // bookmark of the current page).
  void addBookmark(const wxString& title, const wxString& url);
  // Where a browser window opens the node's link (new; the receiver owns it).
  OpenTarget* linkLocation(Node* node);
  // A font chosen for the item stored in its node (face, size, style letters).
  void applyChosenFont(const wxTreeItemId& item, const wxFont& font);
  void onNewBookmark(wxCommandEvent& event);
  void onEditBookmark(wxCommandEvent& event);
  void onIcon(wxCommandEvent& event);
  void onFont(wxCommandEvent& event);
  void onTextColour(wxCommandEvent& event);
  void onTextColourChosen(wxCommandEvent& event);
  void onHighlight(wxCommandEvent& event);
  void onHighlightChosen(wxCommandEvent& event);
  void onBold(wxCommandEvent& event);
  void onItalic(wxCommandEvent& event);
  void onUnderline(wxCommandEvent& event);
  void onDefaultFont(wxCommandEvent& event);
  void onDefaultTextColour(wxCommandEvent& event);
  void onOpenLinkInNewTab(wxCommandEvent& event);
  void onOpenLinkInNewWindow(wxCommandEvent& event);
  void onOpenLinkInBrowser(wxCommandEvent& event);
  void onProperties(wxCommandEvent& event);

  // ---- node transfer (treetransfer.cpp): cut, paste and drops. A node of
  // this tree's own document moves; one of another open document is copied
  // with its subtree. `position` is treecmd::pasteBelow, treecmd::pasteAbove,
  // treecmd::pasteChild or treecmd::pasteCancel.
  void paste(const NodeTransfer& record, const wxTreeItemId& target, int position);
  void pasteMoveBelow(const NodeTransfer& record, const wxTreeItemId& target);
  void pasteMoveAbove(const NodeTransfer& record, const wxTreeItemId& target);
  void pasteMoveAsChild(const NodeTransfer& record, const wxTreeItemId& target);
  void pasteCopyBelow(const NodeTransfer& record, const wxTreeItemId& target);
  void pasteCopyAbove(const NodeTransfer& record, const wxTreeItemId& target);
  void pasteCopyAsChild(const NodeTransfer& record, const wxTreeItemId& target);
  // Whether the target item's node lies below the node `movedId` (then says
  // "s.MoveToDescendant"). A "p" chain that reaches a missing node or one
  // already visited ends the walk with false.
  bool isMoveToDescendant(int32_t movedId, const wxTreeItemId& target);
  // Copies the subtree below `source` (of `sourceDb`) as new children of
  // `copy` (of `targetDb`), each child list in its order; every (old, new)
  // id pair goes into idMap. True when any child was copied. Stops at a node
  // whose body cannot be read and sets `unreadable`; the copies made so far
  // stay in idMap for the caller to remove.
  bool copySubtreeFrom(Database* sourceDb, Node* source, Database* targetDb, Node* copy, bool& unreadable);
  // A copy of another document's node and its subtree in this document under
  // `parentId`, its pages' links rewritten to the copies; in no child list
  // and without an item yet. Null when a page or a stored object of the
  // source cannot be read: then nothing of the copy is left and
  // `pasteUnreadable` is set for the paste to tell the user.
  Node* copyTransferred(const TransferSource& source, int32_t parentId, bool& copiedChildren);
  // The record of a drop, kept for the menu that the drop posts (44).
  void setPendingPaste(const NodeTransfer& record, const wxTreeItemId& target);
  // A record naming a node of this tree's document, as a cut or drag makes it.
  NodeTransfer transferOf(const wxTreeItemId& item) const;
  void onCutNode(wxCommandEvent& event);
  void onPaste(wxCommandEvent& event);
  void onPasteMenu(wxCommandEvent& event);
  void onBeginDrag(wxTreeEvent& event);
  // Shows the drop menu at a client position; tests put a chooser in its place
  // that answers with a command id (or wxID_NONE).
  std::function<void(wxMenu& menu, const wxPoint& at)> popupDropMenu;

  // Shows a message box of the commands (caption "s.Title") and returns its
  // code; tests put a recorder in its place.
  std::function<int(const wxString& text, long style)> message;

  // Flips the navigation mode flag and returns the new value.
  bool toggleNavigationMode();
  bool isNavigationMode() const { return navigationMode; }

  IGetPanel* panel() const { return getPanel; }
  // The window's groups bar, which the tree asks for the current group; null without one.
  GroupContainer* groupsBar() const;
  Database* document() const { return database; }

  // Event handlers of the control (id 10).
  void onItemExpanding(wxTreeEvent& event);
  void onItemCollapsed(wxTreeEvent& event);
  void onSelChanged(wxTreeEvent& event);
  void onItemActivated(wxTreeEvent& event);

 private:
  wxTreeItemId appendItem(const wxTreeItemId& parent, const OutlineEntry& entry);
  // Font and colours of one item from a look read before.
  void showLook(const wxTreeItemId& item, const OutlineLook& look);
  // Loads the children when the item holds none and expands it when it has some.
  void openItem(const wxTreeItemId& item);
  void restyle(const wxTreeItemId& item);
  void collectExpanded(const wxTreeItemId& item, std::vector<int32_t>& ids);
  // Expands the items of a group's remembered expanded ids (treegroupstate.cpp).
  void expandRemembered(const std::vector<int32_t>& ids);
  void setNavigatorMode(bool on);
  void setControlFont(const OutlineLook& look);
  static bool sameFont(const OutlineLook& a, const OutlineLook& b);
  // The item a command acts on (see the node commands); `contextOnly` for the
  // commands of the context menu alone.
  wxTreeItemId takeTarget(bool contextOnly);
  // An item for the node of a snapshot under `parent`: after `previous`, at
  // position 0 when `previous` is invalid, or appended when `append`.
  wxTreeItemId placeItem(const TreeItemState& state, const wxTreeItemId& parent, const wxTreeItemId& previous,
                         bool append);
  // An item for a new node under `parent`, after `previous` (invalid: first).
  wxTreeItemId insertNewItem(const wxTreeItemId& parent, const wxTreeItemId& previous, Node* node);
  // The last steps of a move: the new item selected, the old one deleted,
  // the new one's has-children flag from the snapshot, its look applied.
  void finishMove(const TreeItemState& state, const wxTreeItemId& moved);
  // A moved node's new item in place of its old one (see placeItem), selected,
  // with the look, the children button and the open state the old one had.
  wxTreeItemId replaceMovedItem(const TreeItemState& state, const wxTreeItemId& parent,
                                const wxTreeItemId& previous, bool append);
  // The selected item's snapshot and its grandparent item, for the moves out
  // of a parent; returns the grandparent's node, null when there is none.
  Node* outdentTarget(TreeItemState& state, wxTreeItemId& grand);
  // Puts the node of the snapshot into the grandparent's "ch" just after its
  // old parent and makes the grandparent its "p".
  void attachAfterParent(const TreeItemState& state, Node* grandNode);
  // Removes the id from the node's "ch"; an emptied list clears the item's button.
  void removeChildId(const wxTreeItemId& parentItem, Node* parent, int32_t id);
  // Whether `item` is `ancestor` or lies below it.
  bool isSelfOrBelow(const wxTreeItemId& item, const wxTreeItemId& ancestor) const;
  // The main window's handler; null without one.
  wxEvtHandler* frameHandler();
  // Queues the menu command `id` with `clientData` (owned by the receiver) to the main window.
  void postToFrame(int id, void* clientData);
  void toggleStyleLetterOfTarget(wxUniChar letter);
  // Takes the command's target into colourItem and opens the colour popup
  // with the document's colour of `documentKey`; the popup answers with `answerId`.
  void openColourPopup(int answerId, int32_t documentKey);
  void applyChosenColour(wxCommandEvent& event, int32_t key);
  // The current group's root id (the tree's root without one).
  int32_t currentGroupId();

  IGetPanel* getPanel;
  TreeHost* host;
  Database* database;

 public:
  // The item of the last right-click while a command is pending (node commands).
  wxTreeItemId contextItem;
  // The item an open colour popup's answer goes to.
  wxTreeItemId colourItem;
  // The ids made by the last copy from another document (old id, new id).
  IdMap idMap;
  bool pasteUnreadable = false;  // the paste met a node of its source that could not be read
  // The last drop, waiting for the drop menu's choice.
  NodeTransfer pendingTransfer;
  wxTreeItemId pendingTarget;

 private:
  bool navigationMode = false;
  // The font of the last item styled and the look it was made from.
  wxFont lastFont;
  OutlineLook lastLook;
  // The look the control's font was made from, once the document's look is applied.
  OutlineLook controlLook;
  bool controlFontSet = false;
  mutable std::optional<wxVisualAttributes> defaultLook;

  void onSysColourChanged(wxSysColourChangedEvent& event);
  wxDECLARE_EVENT_TABLE();
};
