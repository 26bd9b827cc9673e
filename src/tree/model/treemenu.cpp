/*
 * Decides what the tree's context menu offers and what a key press in the tree means, without
 * touching a window. treeMenuContextOf reads a node's facts under the lock, and treeContextMenu
 * turns such a context into entries with command ids, text keys and nested submenus. treeKeyAction
 * separately maps a key and its modifiers to an action. The key shown beside an entry is only
 * display data here, so a change to the key table has to be repeated in the menu.
 */
#include "tree/model/treemenu.h"

#include <wx/defs.h>

#include "core/urlutil.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"

namespace {

using Kind = TreeMenuEntry::Kind;

TreeMenuEntry command(int id, const char* key, const char* image = "") {
  TreeMenuEntry entry;
  entry.id = id;
  entry.textKey = key;
  entry.image = image;
  return entry;
}

// The entry with the tree's key for its command beside it.
TreeMenuEntry keyed(TreeMenuEntry entry, int code, bool ctrl, bool shift = false) {
  entry.shownKey = {code, ctrl, shift};
  return entry;
}

TreeMenuEntry check(int id, const char* key, bool checked) {
  TreeMenuEntry entry = command(id, key);
  entry.kind = Kind::check;
  entry.checked = checked;
  return entry;
}

TreeMenuEntry separator() {
  TreeMenuEntry entry;
  entry.kind = Kind::separator;
  return entry;
}

// Takes the list by value, so a caller can move a built one in or pass a braced list.
TreeMenuEntry submenu(int id, const char* key, const char* image, std::vector<TreeMenuEntry> entries) {
  TreeMenuEntry entry = command(id, key, image);
  entry.kind = Kind::submenu;
  entry.submenu = std::move(entries);
  return entry;
}

}  // namespace

std::vector<TreeMenuEntry> treeContextMenu(const TreeMenuContext& context) {
  std::vector<TreeMenuEntry> menu;
  menu.push_back(command(treecmd::openInNewTab, "m.OpenLinkInNewTab"));
  menu.push_back(command(treecmd::openInNewWindow, "m.OpenLinkInNewWindow"));
  if (context.externalUrl) menu.push_back(command(treecmd::openInBrowser, "m.OpenLinkInBrowser"));
  menu.push_back(separator());

  std::vector<TreeMenuEntry> newNode;
  // The root gets no sibling entries, but the child entry below is added in either case, so the
  // submenu is not empty.
  if (!context.isRoot) {
    // Ctrl+N, Ctrl+M and, below, Ctrl+Shift+N are the combinations for which treeKeyAction gives
    // the matching actions.
    newNode.push_back(keyed(command(treecmd::newSiblingBelow, "m.NewSiblingBelow"), 'N', true));
    newNode.push_back(keyed(command(treecmd::newSiblingAbove, "m.NewSiblingAbove"), 'M', true));
  }
  newNode.push_back(keyed(command(treecmd::newChild, "m.NewChildAtTop"), 'N', true, true));
  menu.push_back(submenu(treecmd::newNodeMenu, "m.NewNode", "toolbar/NewNode.png", std::move(newNode)));
  menu.push_back(command(treecmd::newBookmark, "m.NewBookmark"));
  menu.push_back(command(treecmd::editBookmark, "m.EditBookmark"));
  if (!context.isRoot)
    menu.push_back(
        keyed(command(treecmd::deleteNode, "m.DeleteNode", "toolbar/DeleteNode.png"), WXK_DELETE, false));
  menu.push_back(separator());

  menu.push_back(command(treecmd::cutNode, "m.CutNode", "toolbar/CopyNode.png"));
  if (context.clipboardNode)
    menu.push_back(submenu(
        treecmd::pasteMenu, "t.Paste", "toolbar/PasteNode.png",
        {command(treecmd::pasteBelow, "m.PasteBelow"), command(treecmd::pasteAbove, "m.PasteAbove"),
         command(treecmd::pasteChild, "m.PasteChild"), command(treecmd::pasteCancel, "m.PasteCancel")}));
  menu.push_back(separator());

  menu.push_back(keyed(command(treecmd::renameNode, "m.RenameNode"), WXK_F2, false));
  // A node on the clipboard wins: when text is there too, the paste submenu above appears and this
  // entry does not.
  if (context.clipboardText && !context.clipboardNode)
    menu.push_back(command(treecmd::pasteLabel, "m.PasteLabel"));
  menu.push_back(keyed(command(treecmd::icon, "m.Icon", "toolbar/Icon.png"), WXK_F2, false, true));
  // Bold, italic and underline are check entries marked from the context's style, so the menu
  // shows the current state.
  menu.push_back(submenu(treecmd::fontMenu, "m.Font>", "",
                         {command(treecmd::font, "m.Font"), command(treecmd::textColour, "m.Colour"),
                          command(treecmd::highlight, "m.Highlight"), separator(),
                          check(treecmd::bold, "m.Bold", context.style.bold),
                          check(treecmd::italic, "m.Italic", context.style.italic),
                          check(treecmd::underline, "m.Underline", context.style.underline), separator(),
                          command(treecmd::defaultFont, "m.DefaultFont"),
                          command(treecmd::defaultTextColour, "m.DefaultTextColour")}));
  menu.push_back(separator());
  menu.push_back(command(treecmd::sortChildren, "m.SortChildren"));
  menu.push_back(separator());
  menu.push_back(command(treecmd::properties, "m.Properties"));
  return menu;
}

// A null node leaves the address flag and the style at their defaults. The clipboard fields are
// not set here in any case, so the paste entries depend on the caller filling them in.
TreeMenuContext treeMenuContextOf(Node* node, bool isRoot) {
  TreeMenuContext context;
  context.isRoot = isRoot;
  if (node) {
    DocumentStoreGuard guard;
    context.externalUrl = isExternalWebUrl(node->getAttr(Key::url));
    context.style = styleFlagsOf(node->getAttr(Key::NFattr));
  }
  return context;
}

TreeKeyAction treeKeyAction(int keyCode, bool ctrl, bool shift, bool navigationMode) {
  using A = TreeKeyAction;
  // Letters are compared in upper case, the form in which wxWidgets reports them in key-down
  // events.
  switch (keyCode) {
    case WXK_RETURN:
    // Return and Enter act only in navigation mode and are otherwise passed on, while F5 toggles
    // in either mode.
    case WXK_NUMPAD_ENTER: return navigationMode ? A::postToggleNavigation : A::passOn;
    case WXK_F5: return A::postToggleNavigation;
    case WXK_F1: return A::postToggleEditMode;
    case 'S': return ctrl ? A::postSave : A::passOn;
    case WXK_DELETE: return A::deleteNode;
    case WXK_INSERT: return A::newSiblingAbove;
    case 'M': return ctrl ? A::newSiblingAbove : A::passOn;
    case 'N':
      // Tested before Ctrl alone, which would otherwise also catch Ctrl+Shift+N.
      if (ctrl && shift) return A::newChild;
      return ctrl ? A::newSiblingBelow : A::passOn;
    case WXK_LEFT:
      // Shift decides first: Ctrl+Shift+Left moves left, and Ctrl+Left without Shift outdents. For
      // the other arrows either modifier gives the same action.
      if (shift) return A::moveLeft;
      return ctrl ? A::outdentWithFollowing : A::passOn;
    case WXK_UP: return ctrl || shift ? A::moveUp : A::passOn;
    case WXK_DOWN: return ctrl || shift ? A::moveDown : A::passOn;
    case WXK_RIGHT: return ctrl || shift ? A::moveRight : A::passOn;
    case WXK_F2: return shift ? A::icon : A::rename;
    default: return A::passOn;
  }
}
