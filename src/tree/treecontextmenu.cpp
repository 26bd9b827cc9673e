// The outline tree's context menu and keys: the menu is built from
// treeContextMenu() for the item under the mouse, the keys act by
// treeKeyAction(); both reach the node commands through the event table.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/inipropsimple.h"
#include "store/node.h"
#include "tree/igetpanel.h"
#include "tree/model/nodetransfer.h"
#include "tree/model/treemenu.h"
#include "tree/treepanel.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/menukeys.h"

namespace {

void appendEntries(wxMenu& menu, const std::vector<TreeMenuEntry>& entries, ImageArchive& images) {
  using Kind = TreeMenuEntry::Kind;
  for (const TreeMenuEntry& entry : entries) {
    if (entry.kind == Kind::separator) {
      menu.AppendSeparator();
      continue;
    }
    wxItemKind kind = entry.kind == Kind::check ? wxITEM_CHECK : wxITEM_NORMAL;
    wxMenu* submenu = nullptr;
    if (entry.kind == Kind::submenu) {
      submenu = new wxMenu;
      appendEntries(*submenu, entry.submenu, images);
    }
    auto* item = new wxMenuItem(&menu, entry.id, constantText(entry.textKey), wxString(), kind, submenu);
    if (!entry.image.empty()) {
      wxBitmap bitmap = images.getBitmap(entry.image);
      if (bitmap.IsOk()) item->SetBitmap(bitmap);
    }
    menu.Append(item);
    // The tree's key answers the command: shown, never a shortcut of the menu.
    if (entry.shownKey.code)
      showKeyBesideEntry(
          item, entry.shownKey.code,
          (entry.shownKey.ctrl ? wxMOD_CONTROL : 0) | (entry.shownKey.shift ? wxMOD_SHIFT : 0));
    if (entry.kind == Kind::check) item->Check(entry.checked);
    // A command whose handler is not built yet is shown disabled.
    if (entry.kind != Kind::submenu && !TreePanel::handlesCommand(entry.id)) item->Enable(false);
  }
}

}  // namespace

bool TreePanel::clipboardHoldsNode(bool* text) {
  if (text) *text = false;
  if (!wxTheClipboard->Open()) return false;
  bool node = wxTheClipboard->IsSupported(wxDataFormat(wxString(NodeTransfer::formatName)));
  if (text) *text = wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT));
  wxTheClipboard->Close();
  return node;
}

void TreePanel::onItemRightClick(wxTreeEvent& event) {
  int flags = 0;
  wxTreeItemId item = HitTest(event.GetPoint(), flags);
  if (!item.IsOk() || !nodeOf(item)) {
    contextItem.Unset();
    return;
  }
  contextItem = item;
  TreeMenuContext context = treeMenuContextOf(nodeOf(item), item == GetRootItem());
  context.clipboardNode = clipboardHoldsNode(&context.clipboardText);

  wxMenu menu;
  {
    ImageArchive images(toolbarArchivePath());
    appendEntries(menu, treeContextMenu(context), images);
  }
  // A command chosen from the menu reaches the tree while the menu closes,
  // before PopupMenu returns.
  bool chosen = false;
  menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent& chosenEvent) {
    chosen = true;
    chosenEvent.Skip();
  });
  PopupMenu(&menu, event.GetPoint());
  // Closed without a choice: a later key or tool acts on the selection, not
  // on the item that was right-clicked.
  if (!chosen) contextItem.Unset();
}

wxEvtHandler* TreePanel::frameHandler() {
  wxFrame* frame = getPanel ? getPanel->getFrame() : nullptr;
  return frame ? frame->GetEventHandler() : nullptr;
}

void TreePanel::postToFrame(int id, void* clientData) {
  wxEvtHandler* frame = frameHandler();
  if (!frame) return;
  wxCommandEvent post(wxEVT_MENU, id);
  post.SetClientData(clientData);
  frame->AddPendingEvent(post);
}

void TreePanel::onKey(wxTreeEvent& event) {
  const wxKeyEvent& key = event.GetKeyEvent();
  wxCommandEvent none;
  switch (treeKeyAction(key.GetKeyCode(), key.ControlDown(), key.ShiftDown(), navigationMode)) {
    case TreeKeyAction::passOn: event.Skip(); break;
    case TreeKeyAction::postToggleNavigation: postToFrame(cmd::toggleNavMode, nullptr); break;
    case TreeKeyAction::postToggleEditMode: postToFrame(cmd::toggleEditMode, nullptr); break;
    case TreeKeyAction::postSave: postToFrame(cmd::save, nullptr); break;
    case TreeKeyAction::deleteNode: onDeleteNode(none); break;
    case TreeKeyAction::newSiblingAbove: onNewSiblingAbove(none); break;
    case TreeKeyAction::newChild: onNewChild(none); break;
    case TreeKeyAction::newSiblingBelow: onNewSiblingBelow(none); break;
    case TreeKeyAction::moveLeft: onMoveLeft(none); break;
    case TreeKeyAction::outdentWithFollowing: onOutdentWithFollowing(); break;
    case TreeKeyAction::moveUp: onMoveUp(none); break;
    case TreeKeyAction::moveDown: onMoveDown(none); break;
    case TreeKeyAction::moveRight: onMoveRight(none); break;
    case TreeKeyAction::icon: onIcon(none); break;
    case TreeKeyAction::rename: onRenameNode(none); break;
  }
}
