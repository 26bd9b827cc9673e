/*
 * Shows one group's nodes as a tree whose levels are read from the document when an item is opened
 * and thrown away when it is collapsed. Items point to their nodes, so going from item to node is
 * direct, while going from a node id to its item may have to open the ancestors first. A selection
 * change stores the current page's article and then shows the selected node there, unless
 * navigation mode is on. Item fonts and colours come from the looks of node and document, measured
 * against the look last given to the control itself.
 */
#include "tree/treepanel.h"

#include <algorithm>

#include "core/inipropsimple.h"
#include "tree/igetpanel.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/model/treemenu.h"
#include "tree/navigator.h"
#include "tree/treedrag.h"
#include "tree/treehost.h"
#include "ui/controls/treeiconlist.h"
#include "ui/dialogs/messagebox.h"

namespace {

// A colour that is not set becomes wxNullColour, which leaves an item with the control's own
// colour.
wxColour toColour(const RgbColour& c) { return c.valid ? wxColour(c.red, c.green, c.blue) : wxNullColour; }

// A size of 0 or less falls back to the toolkit's normal size: a bold look with size 0 gives a
// bold font as large as wxNORMAL_FONT.
wxFont fontOf(const OutlineLook& look) {
  int size = look.pointSize > 0 ? look.pointSize : wxNORMAL_FONT->GetPointSize();
  return wxFont(size, wxFONTFAMILY_DEFAULT, look.style.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                look.style.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, look.style.underline,
                look.faceName, wxFONTENCODING_DEFAULT);
}

}  // namespace

// Usable without checks by the caller: a null node gives an empty title and icon 0, and a missing
// icon list also gives 0.
std::pair<wxString, int> nodeTitleAndIcon(Node* node) {
  if (!node) return {wxString(), 0};
  const OutlineEntry entry = outlineEntryOf(node);
  return {entry.caption, treeIcons ? treeIcons->indexOf(entry.iconName) : 0};
}

// clang-format off
wxBEGIN_EVENT_TABLE(TreePanel, wxTreeCtrl)
EVT_TREE_ITEM_EXPANDING(TreePanel::treeId, TreePanel::onItemExpanding)
EVT_TREE_ITEM_COLLAPSED(TreePanel::treeId, TreePanel::onItemCollapsed)
EVT_TREE_SEL_CHANGED(TreePanel::treeId, TreePanel::onSelChanged)
EVT_SYS_COLOUR_CHANGED(TreePanel::onSysColourChanged)
EVT_TREE_ITEM_ACTIVATED(TreePanel::treeId, TreePanel::onItemActivated)
EVT_TREE_END_LABEL_EDIT(TreePanel::treeId, TreePanel::onEndLabelEdit)
EVT_TREE_DELETE_ITEM(TreePanel::treeId, TreePanel::onDeleteItem)
EVT_TREE_KEY_DOWN(TreePanel::treeId, TreePanel::onKey)
EVT_TREE_ITEM_RIGHT_CLICK(TreePanel::treeId, TreePanel::onItemRightClick)
EVT_MENU(treecmd::newChild, TreePanel::onNewChild)
EVT_MENU(treecmd::newSiblingBelow, TreePanel::onNewSiblingBelow)
EVT_MENU(treecmd::newSiblingAbove, TreePanel::onNewSiblingAbove)
EVT_MENU(treecmd::deleteNode, TreePanel::onDeleteNode)
EVT_MENU(treecmd::renameNode, TreePanel::onRenameNode)
EVT_MENU(treecmd::pasteLabel, TreePanel::onPasteLabel)
EVT_MENU(treecmd::moveUp, TreePanel::onMoveUp)
EVT_MENU(treecmd::moveDown, TreePanel::onMoveDown)
EVT_MENU(treecmd::moveLeft, TreePanel::onMoveLeft)
EVT_MENU(treecmd::moveRight, TreePanel::onMoveRight)
EVT_MENU(treecmd::sortChildren, TreePanel::onSortChildren)
EVT_MENU(treecmd::newBookmark, TreePanel::onNewBookmark)
EVT_MENU(treecmd::icon, TreePanel::onIcon)
EVT_MENU(treecmd::font, TreePanel::onFont)
EVT_MENU(treecmd::textColour, TreePanel::onTextColour)
EVT_MENU(treecmd::textColourChosen, TreePanel::onTextColourChosen)
EVT_MENU(treecmd::highlight, TreePanel::onHighlight)
EVT_MENU(treecmd::highlightChosen, TreePanel::onHighlightChosen)
EVT_MENU(treecmd::bold, TreePanel::onBold)
EVT_MENU(treecmd::italic, TreePanel::onItalic)
EVT_MENU(treecmd::underline, TreePanel::onUnderline)
EVT_MENU(treecmd::defaultFont, TreePanel::onDefaultFont)
EVT_MENU(treecmd::defaultTextColour, TreePanel::onDefaultTextColour)
EVT_MENU(treecmd::openInNewTab, TreePanel::onOpenLinkInNewTab)
EVT_MENU(treecmd::openInNewWindow, TreePanel::onOpenLinkInNewWindow)
EVT_MENU(treecmd::openInBrowser, TreePanel::onOpenLinkInBrowser)
EVT_MENU(treecmd::editBookmark, TreePanel::onEditBookmark)
EVT_MENU(treecmd::properties, TreePanel::onProperties)
EVT_MENU(treecmd::cutNode, TreePanel::onCutNode)
EVT_MENU_RANGE(treecmd::pasteBelow, treecmd::pasteCancel, TreePanel::onPaste)
EVT_MENU_RANGE(treecmd::dropMenu, treecmd::dropCancel, TreePanel::onPasteMenu)
EVT_TREE_BEGIN_DRAG(TreePanel::treeId, TreePanel::onBeginDrag)
wxEND_EVENT_TABLE()
// clang-format on

TreePanel::TreePanel(wxWindow* parent, IGetPanel* getPanel, TreeHost* host, Database* database)
    : wxTreeCtrl(parent, treeId, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS,
                 wxDefaultValidator, "treeCtrl"),
      getPanel(getPanel),
      host(host),
      database(database) {
  if (treeIcons) SetImageList(treeIcons);  // shared, not owned
  message = [this](const wxString& text, long style) {
    return myMessageBox(text, constantText("s.Title"), style, this);
  };
  // The window owns the drop target and deletes it; the target holds only a plain pointer back to
  // the tree.
  SetDropTarget(new NodeDropTarget(this));
}

// The toolkit is asked once and its answer kept until onSysColourChanged drops it.
wxVisualAttributes TreePanel::GetDefaultAttributes() const {
  if (!defaultLook) defaultLook = wxTreeCtrl::GetDefaultAttributes();
  return *defaultLook;
}

void TreePanel::onSysColourChanged(wxSysColourChangedEvent& event) {
  // Dropped before the event goes on, or the toolkit's own handling could still be given the old
  // colours.
  defaultLook.reset();
  event.Skip();  // the toolkit's tree takes its new colours too
}

TreePanel::~TreePanel() = default;

// Null for an invalid item too, so the result of a failed search can be passed straight in. The
// cast relies on item data being a TreeItem, as appendItem and loadTree attach it.
Node* TreePanel::nodeOf(const wxTreeItemId& item) const {
  if (!item.IsOk()) return nullptr;
  auto* data = static_cast<TreeItem*>(GetItemData(item));
  return data ? data->node : nullptr;
}

wxTreeItemId TreePanel::appendItem(const wxTreeItemId& parent, const OutlineEntry& entry) {
  const int image = treeIcons ? treeIcons->indexOf(entry.iconName) : 0;
  wxTreeItemId item = AppendItem(parent, entry.caption, image, -1, new TreeItem(entry.node));
  showLook(item, entry.look);
  // Only the expand button appears here. The item still has no child items, and that zero count is
  // what tells onItemExpanding and openItem to load them.
  if (entry.hasChildren) SetItemHasChildren(item, true);
  return item;
}

// Replaces the whole tree; a null group root leaves it empty. Navigation mode is off afterwards in
// both the tree and the navigator.
void TreePanel::loadTree(Node* groupRoot) {
  // The context item belongs to the tree about to be deleted and must not outlive it.
  contextItem.Unset();
  Freeze();
  if (GetRootItem().IsOk()) DeleteAllItems();
  if (groupRoot) {
    const OutlineEntry entry = outlineEntryOf(groupRoot);
    wxTreeItemId root = AddRoot(entry.caption, treeIcons ? treeIcons->indexOf(entry.iconName) : 0, -1,
                                new TreeItem(groupRoot));
    showLook(root, entry.look);
    int count = loadChildren(root);
    SetItemHasChildren(root, count > 0);
    // The children are already loaded, so the expanding event this sends does not load them twice.
    if (count > 0) Expand(root);
    // Comes after the root is opened: expandRemembered counts the root as open and starts from its
    // loaded children.
    if (GroupContainer* bar = groupsBar()) expandRemembered(bar->currentGroupExpanded());
  }
  Thaw();
  navigationMode = false;
  setNavigatorMode(false);
}

// Appends without looking for existing children, so a second call on a filled item would double
// them; callers make sure the item is empty. Returns how many were added, 0 for an item without a
// node.
int TreePanel::loadChildren(const wxTreeItemId& item) {
  Node* node = nodeOf(item);
  if (!node) return 0;
  // The nodes of the item and its ancestors: a "ch" cycle must not show them again.
  std::vector<int32_t> ancestors;
  // The walk starts at the item itself: loading C under B under A collects C, B, A.
  for (wxTreeItemId up = item; up.IsOk(); up = GetItemParent(up))
    if (Node* n = nodeOf(up)) ancestors.push_back(n->id);
  int count = 0;
  for (const OutlineEntry& entry : outlineLevel(database, node, ancestors)) {
    appendItem(item, entry);
    ++count;
  }
  return count;
}

void TreePanel::openItem(const wxTreeItemId& item) {
  if (GetChildrenCount(item, false) == 0) loadChildren(item);
  // Counted again because the load may have brought nothing; such an item is not expanded.
  if (GetChildrenCount(item, false) > 0) Expand(item);
}

void TreePanel::onItemExpanding(wxTreeEvent& event) {
  wxTreeItemId item = event.GetItem();
  if (item.IsOk() && GetChildrenCount(item, false) == 0) loadChildren(item);
}

void TreePanel::onItemCollapsed(wxTreeEvent& event) {
  wxTreeItemId item = event.GetItem();
  if (!item.IsOk() || GetChildrenCount(item, false) == 0) return;
  DeleteChildren(item);
  // With its children deleted the item would lose its button and could not be opened again. Which
  // branches were open below it is forgotten.
  SetItemHasChildren(item, true);  // loaded afresh from "ch" at the next expand
}

// Follows the path of ids from the root, opening closed items on the way, so even a search with
// `expand` false can change what the tree shows. For the path 5, 9 it opens the root, finds 5,
// opens 5 and finds 9; only `expand` opens 9 itself. An empty path gives the root.
wxTreeItemId TreePanel::findItem(int32_t id, bool expand) {
  wxTreeItemId current = GetRootItem();
  Node* rootNode = nodeOf(current);
  if (!rootNode) return wxTreeItemId();
  auto path = pathFromRoot(database, id, rootNode->id);
  if (!path) return wxTreeItemId();
  for (int32_t step : *path) {
    if (!IsExpanded(current)) openItem(current);
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(current, cookie);
    while (child.IsOk()) {
      Node* n = nodeOf(child);
      if (n && n->id == step) break;
      child = GetNextChild(current, cookie);
    }
    // Levels opened up to this point stay open.
    if (!child.IsOk()) return wxTreeItemId();
    current = child;
  }
  if (expand && !IsExpanded(current)) openItem(current);
  return current;
}

// Searches the loaded items first, which opens nothing, and turns to findItem only when that
// fails. Children are taken from the back of the list, so of two loaded siblings the lower one's
// branch is searched first.
wxTreeItemId TreePanel::itemOfNodeId(int32_t id) {
  if (!database || !GetRootItem().IsOk()) return wxTreeItemId();
  // Depth first over the loaded items, without recursion.
  std::vector<wxTreeItemId> todo{GetRootItem()};
  while (!todo.empty()) {
    wxTreeItemId item = todo.back();
    todo.pop_back();
    if (Node* node = nodeOf(item); node && node->id == id) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
      todo.push_back(child);
  }
  {
    // An id unknown to the document ends here, before findItem could open anything. The guard
    // covers the lookup alone.
    DocumentStoreGuard guard;
    if (!database->getNode(id)) return wxTreeItemId();
  }
  return findItem(id, false);
}

// Compares node pointers, top to bottom, among loaded items only; nothing is opened.
wxTreeItemId TreePanel::findItemOfNode(const wxTreeItemId& start, Node* node) {
  if (!start.IsOk()) return wxTreeItemId();
  if (nodeOf(start) == node) return start;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(start, cookie); child.IsOk(); child = GetNextChild(start, cookie)) {
    wxTreeItemId found = findItemOfNode(child, node);
    if (found.IsOk()) return found;
  }
  return wxTreeItemId();
}

GroupContainer* TreePanel::groupsBar() const { return getPanel ? getPanel->groupContainer() : nullptr; }

// A null node means the selection the group remembers, or the group's root when that node is gone.
// A given node that is not in this tree is passed to the frame as a posted command if the caller
// asked for it.
void TreePanel::selectNode(Node* node, bool postWhenMissing) {
  bool fromGroup = false;
  int32_t id;
  if (node) {
    id = node->id;
  } else {
    fromGroup = true;
    GroupContainer* bar = groupsBar();
    id = bar ? bar->currentGroupSelection() : 0;
    Node* root = nodeOf(GetRootItem());
    bool known = false;
    if (database) {
      DocumentStoreGuard guard;
      known = database->getNode(id) != nullptr;
    }
    // Without a groups bar the id is 0, and it too gives way to the root's id when the document
    // has no such node.
    if (!known && root) id = root->id;
  }
  wxTreeItemId item = findItem(id, false);
  // A remembered node that is no longer under the group: the group's root.
  if (!item.IsOk() && fromGroup) item = GetRootItem();
  if (item.IsOk()) {
    SelectItem(item);
    // The page may show another node although the item was selected already.
    Node* shown = host ? host->currentPageNode() : nullptr;
    // Selecting the selected item again sends no event, so one is made here. If SelectItem did
    // send one and the page followed, the nodes match and nothing is sent twice.
    if (shown != nodeOf(item)) {
      wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, this, item);
      GetEventHandler()->ProcessEvent(changed);
    }
    EnsureVisible(item);
  } else if (!fromGroup && postWhenMissing && getPanel && getPanel->getFrame()) {
    wxCommandEvent post(wxEVT_MENU, cmd::selectNode);
    // The id travels instead of the pointer, since the node may be gone by the time the posted
    // event is handled.
    post.SetExtraLong(id);
    getPanel->getFrame()->GetEventHandler()->AddPendingEvent(post);
  }
}

Node* TreePanel::getSelectedNode() { return nodeOf(GetSelection()); }

bool TreePanel::handlesCommand(int id) {
  // The node commands whose handlers the tree has; each handler adds its id
  // here as it is built.
  static const std::vector<int> handled = {
      treecmd::newChild, treecmd::newSiblingBelow, treecmd::newSiblingAbove, treecmd::deleteNode,
      treecmd::renameNode, treecmd::pasteLabel, treecmd::moveUp, treecmd::moveDown, treecmd::moveLeft,
      treecmd::moveRight, treecmd::sortChildren, treecmd::cutNode, treecmd::pasteBelow, treecmd::pasteAbove,
      treecmd::pasteChild, treecmd::pasteCancel,
      // the look, bookmark, opening and properties commands
      treecmd::newBookmark, treecmd::icon, treecmd::font, treecmd::textColour, treecmd::textColourChosen,
      treecmd::highlight, treecmd::highlightChosen, treecmd::bold, treecmd::italic, treecmd::underline,
      treecmd::defaultFont, treecmd::defaultTextColour, treecmd::openInNewTab, treecmd::openInNewWindow,
      treecmd::openInBrowser, treecmd::editBookmark, treecmd::properties};
  // The event table does not feed this list: a command bound there is answered with false until it
  // is named here as well.
  return std::find(handled.begin(), handled.end(), id) != handled.end();
}

// A parent's id is stored ahead of those of its children.
void TreePanel::collectExpanded(const wxTreeItemId& item, std::vector<int32_t>& ids) {
  if (IsExpanded(item))
    if (Node* n = nodeOf(item)) ids.push_back(n->id);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    collectExpanded(child, ids);
}

// Adds to `ids` without emptying it, and leaves `selectedId` untouched when nothing is selected,
// so the caller sets both beforehand.
void TreePanel::collectExpandedIds(std::vector<int32_t>& ids, int32_t& selectedId) {
  if (GetRootItem().IsOk()) collectExpanded(GetRootItem(), ids);
  if (Node* n = getSelectedNode()) selectedId = n->id;
}

void TreePanel::onSelChanged(wxTreeEvent& event) {
  if (navigationMode || !event.GetItem().IsOk()) return;
  if (!host) return;
  // Must precede showNodeInCurrentPage: the page stores its text in the node it shows, which is
  // still the previous one here.
  host->saveCurrentArticle();
  GroupContainer* bar = groupsBar();
  Node* group = bar ? bar->currentGroupNode() : nullptr;
  Node* node = nodeOf(event.GetItem());
  if (group && node) host->showNodeInCurrentPage(node, group->id);
}

void TreePanel::onItemActivated(wxTreeEvent& event) {
  if (navigationMode) {
    if (getPanel && getPanel->navigator()) getPanel->navigator()->toggleNavMode();
  } else if (host) {
    host->reloadCurrentPage();
  }
}

StyleFlags TreePanel::styleFlags(Node* node) { return node ? nodeLook(node).style : StyleFlags{}; }

// Compares just what fontOf uses; looks that differ only in colour share a font.
bool TreePanel::sameFont(const OutlineLook& a, const OutlineLook& b) {
  return a.style == b.style && a.pointSize == b.pointSize && a.faceName == b.faceName;
}

void TreePanel::applyNodeLook(const wxTreeItemId& item, Node* node) { showLook(item, nodeLook(node)); }

// With a plain control font, siblings that are plain, bold, bold, plain need one new font: the
// plain ones use the control's and the bold ones share lastFont.
void TreePanel::showLook(const wxTreeItemId& item, const OutlineLook& look) {
  if (controlFontSet && sameFont(look, controlLook)) {
    // The control's own font is this font: the item shows it without a font of its
    // own, which spares the control measuring the item's text again (large levels).
    if (GetItemFont(item).IsOk()) SetItemFont(item, wxNullFont);
  } else {
    // Sibling items mostly share one font: keep the last one made (fonts are shared by reference).
    if (!lastFont.IsOk() || !sameFont(look, lastLook)) {
      lastFont = fontOf(look);
      lastLook = look;
    }
    SetItemFont(item, lastFont);
  }
  // Set even when the look has no colour, because the null colour clears one the item was given
  // earlier.
  SetItemTextColour(item, toColour(look.text));
  SetItemBackgroundColour(item, toColour(look.background));
}

// The font and controlLook change together, as showLook decides by controlLook whether an item
// needs a font of its own.
void TreePanel::setControlFont(const OutlineLook& look) {
  SetFont(fontOf(look));
  controlLook = look;
  controlFontSet = true;
}

// Styles the control alone; items already loaded keep their own fonts and colours, which
// reapplyLook renews.
void TreePanel::applyDocumentLook() {
  OutlineLook look = documentLook(database);
  SetBackgroundColour(look.background.valid ? toColour(look.background) : *wxWHITE);
  SetForegroundColour(toColour(look.text));
  setControlFont(look);
}

// Reaches loaded items only; a collapsed branch gets its look when it is loaded again.
void TreePanel::restyle(const wxTreeItemId& item) {
  applyNodeLook(item, nodeOf(item));
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    restyle(child);
}

void TreePanel::reapplyLook() {
  Freeze();
  OutlineLook look = documentLook(database);
  // Before restyle, which would otherwise compare the items with the previous control font.
  setControlFont(look);
  SetForegroundColour(toColour(look.text));
  if (GetRootItem().IsOk()) restyle(GetRootItem());
  SetBackgroundColour(look.background.valid ? toColour(look.background) : *wxWHITE);
  Thaw();
  Refresh(true);
}

// Without a database the colour is only painted, not stored.
void TreePanel::setTreeBackgroundColour(const wxColour& colour) {
  if (database) {
    DocumentStoreGuard guard;
    database->setProjectColour(Key::Tbg, RgbColour(colour.Red(), colour.Green(), colour.Blue()));
  }
  SetBackgroundColour(colour);
  Refresh(true);
}

// An empty icon name keeps the present icon, while an empty title is stored as it is. Returns
// null, with nothing changed, for an item without a node.
Node* TreePanel::setItemTitleAndIcon(const wxTreeItemId& item, const wxString& title,
                                     const wxString& iconName) {
  Node* node = nodeOf(item);
  if (!node) return nullptr;
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::cap, title);
    if (!iconName.empty()) node->setAttr(Key::i, iconName);
  }
  SetItemText(item, title);
  if (!iconName.empty()) SetItemImage(item, treeIcons ? treeIcons->indexOf(iconName) : 0);
  // Only the selected item's node is shown again; renaming another item leaves the page alone.
  if (item == GetSelection() && getPanel) getPanel->showNodeInCurrentTab(node);
  return node;
}

void TreePanel::clear() {
  contextItem.Unset();
  DeleteAllItems();
  // Otherwise the background of the document shown before would remain.
  SetBackgroundColour(*wxWHITE);
  navigationMode = false;
  setNavigatorMode(false);
}

// Flips the tree's own flag and does not tell the navigator.
bool TreePanel::toggleNavigationMode() {
  navigationMode = !navigationMode;
  return navigationMode;
}

// The counterpart: tells the navigator and leaves the tree's flag alone, so loadTree and clear set
// both.
void TreePanel::setNavigatorMode(bool on) {
  if (getPanel && getPanel->navigator()) getPanel->navigator()->setNavMode(on);
}
