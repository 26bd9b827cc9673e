// The outline tree's bookmark, opening and properties commands. A bookmark
// is a node whose "url" names a web page, a file or another node; it is
// read-only unless its body lives in the linked file ("editable").
#include <memory>
#include <mutex>

#include "core/inipropsimple.h"
#include "core/openfilerequest.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/igetpanel.h"
#include "tree/model/nodelook.h"
#include "tree/model/treemenu.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/controls/clipboardreader.h"
#include "ui/dialogs/bookmarkdialog.h"
#include "ui/model/bookmarkform.h"
#include "ui/model/dialoglayout.h"
#include "ui/model/opentarget.h"

namespace {

// The dialog's linked-file choice written into the node: the body lives in
// the file, in UTF-8 or the system's character set.
void setEditable(Node* node, const BookmarkDialog& dialog) {
  node->setAttr(Key::editable, "1");
  node->setAttr(Key::charset, dialog.charsetList->GetSelection() == 1 ? "default" : "utf8");
}

}  // namespace

// ---------------------------------------------------------------- bookmarks

void TreePanel::addBookmark(const wxString& title, const wxString& url) {
  auto [item, node] = newNodeAtSelection();
  if (!node) return;
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::cap, title);
    node->setAttr(Key::url, url);
    node->setAttr(Key::ro, "1");
  }
  SetItemText(item, title);
}

void TreePanel::onNewBookmark(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(false);
  Node* targetNode = nodeOf(target);
  if (!targetNode || !database) return;
  // Only the id outlives the dialog's loop; the item is found again after it.
  const int32_t targetId = targetNode->id;
  BookmarkPreset preset = bookmarkPresetFromClipboard(getClipboardText());
  BookmarkDialog dialog(this, preset.url, preset.title, false, "utf8", database);
  if (dialog.ShowModal() != kResultOk) return;
  wxString url = dialog.getUrl();
  if (url.empty()) return;
  target = itemOfNodeId(targetId);
  if (!target.IsOk()) return;
  auto [item, node] = target == GetRootItem() ? newChildAtTop(target) : newSiblingBelow(target);
  if (!node) return;
  wxString label = dialog.getLabel();
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::url, url);
    if (dialog.editableBox->GetValue()) {
      node->dropBody();
      setEditable(node, dialog);
    } else {
      node->setAttr(Key::ro, "1");
    }
    if (!label.empty()) node->setAttr(Key::cap, label);
    node->setMime(bookmarkMimeType(url));
  }
  if (!label.empty()) SetItemText(item, label);
}

void TreePanel::onEditBookmark(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node || !database) return;
  // The question and the dialog run modal loops: only the id is kept across
  // them, and the item and the node are found again after each.
  const int32_t id = node->id;
  wxString oldUrl;
  {
    DocumentStoreGuard guard;
    oldUrl = node->getAttr(Key::url);
  }
  if (oldUrl.empty()) {
    // A page becomes a bookmark: its edited text is stored first, and a
    // body it has is given up only when the user agrees.
    if (host) host->saveCurrentArticle();
    uint32_t size;
    {
      DocumentStoreGuard guard;
      size = node->getSize();
    }
    if (size != 0) {
      if (message(constantText("s.hasBody"), wxYES_NO | wxICON_QUESTION) != kResultYes) return;
      item = itemOfNodeId(id);
      node = nodeOf(item);
      if (!node) return;
    }
  }
  wxString caption, charset;
  bool editable;
  {
    DocumentStoreGuard guard;
    oldUrl = node->getAttr(Key::url);
    caption = node->getAttr(Key::cap);
    charset = node->getAttr(Key::charset);
    editable = !node->getAttr(Key::editable).empty();
  }
  BookmarkDialog dialog(this, oldUrl, caption, editable, charset, database);
  if (dialog.ShowModal() != kResultOk) return;
  wxString url = dialog.getUrl();
  wxString label = dialog.getLabel();
  item = itemOfNodeId(id);
  node = nodeOf(item);
  if (!node) return;
  {
    DocumentStoreGuard guard;
    if (url != oldUrl) node->dropBody();
    wxString mime;
    if (!url.empty()) {
      node->setAttr(Key::url, url);
      if (dialog.editableBox->GetValue()) {
        setEditable(node, dialog);
      } else {
        node->removeAttr(Key::editable);
        node->removeAttr(Key::charset);
        node->setAttr(Key::ro, "1");
      }
      mime = bookmarkMimeType(url);
    } else {
      // Back to a page of its own, with an empty body.
      for (int32_t key : {Key::url, Key::ro, Key::editable}) node->removeAttr(key);
      node->clearBody();
      mime = "text/html";
    }
    if (label != caption) node->setAttr(Key::cap, label);
    node->setMime(mime);
  }
  if (label != caption) {
    SetItemText(item, label);
    if (getPanel) getPanel->refreshTabsOfNode(node);
  }
  if (item == GetSelection() && host) host->reloadCurrentPage();
}

// ---------------------------------------------------------------- opening

int32_t TreePanel::currentGroupId() {
  GroupContainer* bar = groupsBar();
  Node* group = bar ? bar->currentGroupNode() : nullptr;
  if (!group) group = nodeOf(GetRootItem());
  return group ? group->id : 1;
}

OpenTarget* TreePanel::linkLocation(Node* node) {
  wxString url;
  {
    DocumentStoreGuard guard;
    url = node->getAttr(Key::url);
  }
  NodeLink link = nodeLinkOf(url, node->id);
  if (link.inDocument)
    return new OpenTarget(wxString(), database ? database->serial : 0, currentGroupId(), link.nodeId);
  return new OpenTarget(link.url, 0, 0, 0);
}

void TreePanel::onOpenLinkInNewTab(wxCommandEvent&) {
  Node* node = nodeOf(takeTarget(true));
  if (!node || !database || !frameHandler()) return;
  postToFrame(cmd::openLocalUrl, new OpenTarget(wxString(), database->serial, currentGroupId(), node->id));
}

void TreePanel::onOpenLinkInNewWindow(wxCommandEvent&) {
  Node* node = nodeOf(takeTarget(true));
  if (!node || !database || !frameHandler()) return;
  postToFrame(cmd::openLocalUrlInWebWindow, linkLocation(node));
}

void TreePanel::onOpenLinkInBrowser(wxCommandEvent&) {
  Node* node = nodeOf(takeTarget(true));
  if (!node || !frameHandler()) return;
  wxString url;
  {
    DocumentStoreGuard guard;
    url = node->getAttr(Key::url);
  }
  auto* request = new OpenFileRequest(url, wxString(), wxString());
  request->neverRun = true;  // opened in the system, never started as a program
  postToFrame(cmd::openLink, request);
}

// ---------------------------------------------------------------- properties

void TreePanel::onProperties(wxCommandEvent&) {
  Node* node = nodeOf(takeTarget(true));
  if (!node) return;
  bool modified = host && host->saveCurrentArticleIfModified();
  NodeProperties properties;
  wxString caption;
  {
    DocumentStoreGuard guard;
    caption = node->getAttr(Key::cap);
    if (!modified) modified = (node->state & Node::BodyChanged) != 0;
    properties.id = node->id;
    properties.url = node->getAttr(Key::url);
    properties.created = node->getAttr(Key::c);
    properties.changed = node->getAttr(Key::s);
    properties.size = node->getSize();
    properties.modified = modified;
  }
  message(caption + "\n\n" + nodePropertiesText(properties), wxOK | wxICON_INFORMATION);
}
