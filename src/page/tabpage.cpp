/*
 * Shows a document's node or a plain address in a browser control below a toolbar, and brings the
 * edited page back into the store. showNode and reload lead to loadArticle, which builds the
 * node's address and opens it, while openUrl serves addresses that belong to no node. shownNode,
 * groupId, ownPage and mode are the shared state: ownPage tells whether the browser was last sent
 * to a node's page, and the editing methods do nothing without it or without a node. Talk with the
 * loaded page goes through editor. Node attributes are read and written under DocumentStoreGuard,
 * which is released before the browser is called.
 */
#include "page/tabpage.h"

#include <mutex>

#include <wx/regex.h>

#include "tree/igetpanel.h"
#include "core/nodepageaddress.h"
#include "core/pageprotocol.h"
#include "core/strutil.h"
#include "core/filepath.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "page/model/pageaddress.h"
#include "page/model/pageserializer.h"
#include "page/editorprotocol.h"
#include "page/model/savedecision.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/treepanel.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/treeiconlist.h"
#include "ui/model/opentarget.h"
#include "webcontrol/webcontrol.h"
#include "webcontrol/webevents.h"

namespace {

// Sets a tool's enabled state; true when that changed it (the toolbar only
// shows the change once it is drawn again).
bool enableTool(wxAuiToolBar* bar, int id, bool enable) {
  if (bar->GetToolEnabled(id) == enable) return false;
  bar->EnableTool(id, enable);
  return true;
}

// Only the name is read under the lock; the bitmap is looked up after it. Without a node or an
// icon list the result is wxNullBitmap.
wxBitmap nodeIcon(Node* node) {
  if (!node || !treeIcons) return wxNullBitmap;
  wxString name;
  {
    DocumentStoreGuard lock;
    name = node->getAttr(Key::i);
  }
  return treeIcons->bitmap(name);
}

// Six upper-case hexadecimal digits RRGGBB.
wxString colourDigits(const wxColour& colour) {
  // Red 255, green 128, blue 0 gives "FF8000", without a leading "#".
  return wxString::Format("%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace

TabPage::TabPage(wxWindow* notebook, IGetPanel* owner, Database* document, int groupId,
                 const ControlFactory& makeControl)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      owner(owner),
      document(document),
      groupId(groupId) {
  pageToolbar = createPageToolbar();
  web = makeControl ? makeControl(this, pagecmd::browser) : new WebControl(this, pagecmd::browser);
  // The callback reads shownNode and the document anew at each call, so the editor follows a
  // change of node without being told. "this->" is needed because the constructor's parameter
  // hides the member and is not captured.
  editor = std::make_unique<EditorProtocol>(web, [this]() -> std::optional<EditorProtocol::ShownPage> {
    if (!shownNode || !this->document) return std::nullopt;
    return EditorProtocol::ShownPage{httpPort, this->document->serial, shownNode->id};
  });
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(pageToolbar, 0, wxEXPAND);
  sizer->Add(web->GetWindow(), 1, wxEXPAND);
  SetSizer(sizer);
  bindWebNotifications();
  // One handler takes the whole range of ids from view to reload; a tool whose id lies outside it
  // does not reach onTool through this binding.
  Bind(wxEVT_TOOL, &TabPage::onTool, this, pagecmd::view, pagecmd::reload);
  history->Bind(wxEVT_COMBOBOX, &TabPage::onHistoryChoice, this);
  history->Bind(wxEVT_TEXT_ENTER, &TabPage::onAddressEnter, this);
  bindFormatCommands();
  bindLinkCommands();
  bindContextCommands();
  updateToolbars();
  updateHistoryButtons();
}

// Defined here, where EditorProtocol is a complete type, as the unique_ptr needs to delete it.
TabPage::~TabPage() = default;

// ---------------------------------------------------------------- showing pages

wxString TabPage::nodeUrl(Node* node) const {
  if (!node || !document) return wxString();
  return nodePageUrl(httpPort, document->serial, groupId, node->id);
}

// Loads only when there is something new to load. Null forgets the node but leaves the browser's
// content alone. A different node is loaded. The same node in another group only gets a new
// history entry: with node 27 shown in group 1, showNode(27, 5) records group 5 and keeps the
// loaded page. Callers that want the same node loaded again set shownNode to null first.
void TabPage::showNode(Node* node, int group) {
  if (!node) {
    shownNode = nullptr;
    icon = wxNullBitmap;
    return;
  }
  if (node != shownNode) {
    groupId = group;
    shownNode = node;
    icon = nodeIcon(node);
    loadArticle(true);
    return;
  }
  if (group != groupId) {
    groupId = group;
    history->addNode(UrlHistory(nodeUrl(node), groupId, node));
    updateHistoryButtons();
  }
  // A waiting anchor is the one reason to load the node that is already shown; this load does not
  // set the hourglass cursor.
  if (!pendingAnchor.empty()) loadArticle(false);
}

// With no node shown, the tree's selected node is shown instead, in the current group or, if there
// is none, in group 1.
void TabPage::reload() {
  if (shownNode) {
    loadArticle(true);
    return;
  }
  TreePanel* tree = owner ? owner->treePanel() : nullptr;
  Node* selected = tree ? tree->getSelectedNode() : nullptr;
  if (!selected) return;
  GroupContainer* groups = owner->groupContainer();
  Node* group = groups ? groups->currentGroupNode() : nullptr;
  showNode(selected, group ? group->id : 1);
}

// The lock state comes first, so the edit tool and the mode fit the node before its page is
// opened. The attributes are copied under the lock, and the address is built from the copies.
void TabPage::loadArticle(bool busyCursor) {
  if (!shownNode || !document) return;
  applyLockState();
  ArticleAddress address;
  {
    DocumentStoreGuard lock;
    address.port = httpPort;
    address.serial = document->serial;
    address.group = groupId;
    address.node = shownNode->id;
    address.url = shownNode->getAttr(Key::url);
    address.editable = shownNode->getAttr(Key::editable);
    address.documentFile = document->fileName;
  }
  address.anchor = pendingAnchor;
  const wxString url = articleUrl(address);
  // For a node with a url and no editable value the anchor is kept, so the next showNode of the
  // same node loads again.
  if (address.url.empty() || !address.editable.empty()) pendingAnchor.clear();
  ownPage = true;
  if (busyCursor) setBrowserCursor(*wxHOURGLASS_CURSOR);
  web->OpenURI(url);
}

// Does not touch shownNode: callers that leave the node for good run clearPage first. With ownPage
// false, switchToEdit, toggleLock and refreshNode pass over a node that is still remembered.
void TabPage::openUrl(const wxString& url) {
  ownPage = false;
  mode = PageMode::view;
  updateToolbars();
  setBrowserCursor(*wxHOURGLASS_CURSOR);
  web->OpenURI(url);
}

void TabPage::showWelcomePage() {
  clearPage(true);
  openUrl(wxString::Format("http://localhost:%hu/appdata/html/bonvenon.html", httpPort));
}

void TabPage::showBlank() {
  clearPage(false);
  openUrl("about:blank");
}

// Forgetting the node makes the next showNode load its page even if it is the same node.
void TabPage::setGroup(int group) {
  groupId = group;
  shownNode = nullptr;
}

void TabPage::setHistoryLimit(int count) { history->setCapacity(count); }

// Resets the records only; the browser keeps its content until the caller opens another address.
void TabPage::clearPage(bool clearHistory) {
  mode = PageMode::view;
  shownNode = nullptr;
  groupId = 0;
  ownPage = false;
  searchText.clear();
  icon = wxNullBitmap;
  if (clearHistory) {
    history->clear();
    updateHistoryButtons();
  }
  if (enableTool(pageToolbar, pagecmd::edit, false)) pageToolbar->Refresh();
  updateToolbars();
}

void TabPage::setBrowserCursor(const wxCursor& cursor) { web->GetWindow()->SetCursor(cursor); }

// ---------------------------------------------------------------- modes

void TabPage::toggleEditMode() {
  if (mode == PageMode::edit)
    switchToView();
  else
    switchToEdit();
}

void TabPage::switchToEdit() {
  if (mode != PageMode::view || !ownPage) return;
  sendCommand(pagecommand::editMode);
  mode = PageMode::edit;
  updateToolbars();
}

void TabPage::switchToView() {
  if (mode != PageMode::edit || !ownPage) return;
  sendCommand(pagecommand::viewMode);
  mode = PageMode::view;
  updateToolbars();
}

// The edit tool is on only for a shown node that is not read-only. Without a node the tool goes
// off but the mode stays as it is. The old mode is tested before it is overwritten, so the page is
// told to leave editing only if it was being edited.
void TabPage::applyLockState() {
  const bool readOnly = shownNode && !isNodeEditable();
  if (enableTool(pageToolbar, pagecmd::edit, shownNode && !readOnly)) pageToolbar->Refresh();
  if (readOnly) {
    if (mode == PageMode::edit) sendCommand(pagecommand::viewMode);
    mode = PageMode::view;
  }
  updateToolbars();
}

void TabPage::toggleLock() {
  if (!ownPage || !shownNode) return;
  {
    DocumentStoreGuard lock;
    // Any value other than 0 counts as locked, so 1 and 2 both become 0, and 0 becomes 1.
    shownNode->setInt(Key::ro, shownNode->getInt(Key::ro) != 0 ? 0 : 1);
  }
  applyLockState();
}

// Index 0 is the forward end of the history. With three entries, index 0 allows only back, index 1
// both, and index 2 only forward.
void TabPage::updateHistoryButtons() {
  const int n = history->count();
  const int c = history->currentIndex();
  // Every load comes here: the toolbar is drawn again only when a tool changed.
  const bool back = enableTool(pageToolbar, pagecmd::back, navigationEnabled && n > 0 && c < n - 1);
  // The call stands before "|| back" on purpose: the other way round, a changed back tool would
  // end the evaluation and leave the forward tool not updated.
  if (enableTool(pageToolbar, pagecmd::forward, navigationEnabled && n > 0 && c > 0) || back)
    pageToolbar->Refresh();
}

// The flag is kept because updateHistoryButtons runs again at later loads and would otherwise
// switch back and forward on again.
void TabPage::enableNavigation(bool on) {
  navigationEnabled = on;
  history->Enable(on);
  if (enableTool(pageToolbar, pagecmd::reload, on)) pageToolbar->Refresh();
  updateHistoryButtons();
}

void TabPage::showHistoryEntry(const UrlHistory* entry) {
  if (!entry) return;
  // The entry belongs to the history, which the showing changes: copied first.
  Node* node = entry->node;
  const int group = entry->groupId;
  const wxString url = entry->url;
  if (node) {
    // With no node remembered, showNode takes the entry's node as a new one and loads it, even if
    // it was the last one shown.
    shownNode = nullptr;
    groupId = 0;
    GroupContainer* groups = owner ? owner->groupContainer() : nullptr;
    // A group no longer on the bar: the page shows the node itself.
    if (!groups || !groups->showNodeInGroup(group, node)) showNode(node, group > 0 ? group : 1);
  } else {
    openUrl(url);
  }
  updateHistoryButtons();
}

// Takes the nodes out of the history and forgets the shown node if the current entry went with
// them, unless keepShownNode is set. Nodes are named by id, and shownNode is only compared here,
// not read through, so it need not point to a living node.
void TabPage::onNodesChanged(const std::vector<int32_t>& nodeIds, bool keepShownNode) {
  for (int32_t id : nodeIds) {
    const int removed = history->removeNode(id);
    updateHistoryButtons();
    if (!(removed & HistoryRemoval::currentRemoved) || keepShownNode) continue;
    if (history->count() == 0) {
      // An emptied history also puts the page back to the root group; the node is then forgotten
      // below.
      groupId = rootNodeId;
    } else if (const UrlHistory* current = history->current(); current && current->node == shownNode) {
      // The entry that is current now still names the shown node, so there is nothing to forget.
      continue;
    }
    shownNode = nullptr;
    icon = wxNullBitmap;
    ownPage = true;
  }
}

// Does not load anything itself: the result tells the caller whether this page is showing the
// node. The history is refreshed in either case.
bool TabPage::refreshNode(Node* node) {
  history->refreshNode(node);
  return node && ownPage && shownNode == node;
}

void TabPage::setSite(const wxString& url) {
  const size_t slash = url.find('/', 9);
  const wxString site = slash == wxString::npos ? url : url.substr(0, slash);
  if (site == siteName) return;
  siteName = site;
  // The icon belonged to the former site; moving between pages of one site keeps it.
  icon = wxNullBitmap;
}

void TabPage::openLinkUnderMouse(int commandId) {
  if (linkUnderMouse.empty()) return;
  wxFrame* frame = owner ? owner->getFrame() : nullptr;
  if (!frame) return;
  // Created only after the early returns, as nothing in this method deletes it: the pointer leaves
  // with the event.
  OpenTarget* target;
  const wxString prefix = "file:///*";
  const wxString rest = linkUnderMouse.StartsWith(prefix) ? linkUnderMouse.Mid(prefix.length()) : wxString();
  long nodeId = 0;
  if (!rest.empty() && rest.find_first_not_of("0123456789") == wxString::npos && rest.ToLong(&nodeId) &&
      nodeId > 0 && nodeId <= INT32_MAX)
    target = new OpenTarget(wxString(), document ? int32_t(document->serial) : 0, groupId, int32_t(nodeId));
  else if (ownPage)
    target = new OpenTarget(linkUnderMouse, 0, 0, 0);
  else  // a web page's file link is a standard URL: it names an absolute path
    target = new OpenTarget(wxString::FromUTF8(storedFormOfEnteredLink(encodeUtf8(linkUnderMouse))), 0, 0, 0);
  wxCommandEvent event(wxEVT_MENU, commandId);
  event.SetClientData(target);
  // The event is queued, so the frame handles it from the event loop after this method has
  // returned.
  frame->GetEventHandler()->AddPendingEvent(event);
}

// Looks at the read-only attribute ro, not at the attribute named editable that loadArticle and
// isPlainDocument use.
bool TabPage::isNodeEditable() {
  if (!shownNode) return false;
  DocumentStoreGuard lock;
  return shownNode->getInt(Key::ro) == 0;
}

// A node without a url is answered without asking the browser. Otherwise the browser's address
// decides: "about:blank" and the local server's pages are not web pages.
bool TabPage::isWebPageShown() {
  if (ownPage && shownNode) {
    DocumentStoreGuard lock;
    if (shownNode->getAttr(Key::url).empty()) return false;
  }
  const wxString uri = web->GetCurrentURI();
  return uri != "about:blank" && !uri.StartsWith(serverBaseUrl);
}

bool TabPage::isPlainDocument() {
  if (!ownPage || !shownNode) return false;
  DocumentStoreGuard lock;
  return shownNode->getAttr(Key::url).empty() || shownNode->getAttr(Key::editable) == "1";
}

wxString TabPage::getCurrentUrl() const { return web->GetCurrentURI(); }

void TabPage::focusWebControl() { web->GetWindow()->SetFocus(); }

// ---------------------------------------------------------------- page protocol

bool TabPage::speaksProtocol() const { return editor->speaks(); }
void TabPage::sendCommand(const wxString& command) { editor->send(command); }
bool TabPage::setElementValue(const wxString& id, const wxString& value) { return editor->set(id, value); }
wxString TabPage::getElementValue(const wxString& id) { return editor->get(id); }
wxString TabPage::queryValue(const wxString& command) { return editor->query(command); }

// ---------------------------------------------------------------- node defaults

void TabPage::applyProjectDefaults() {
  if (!ownPage || !shownNode) return;
  wxString face, size, text, background;
  {
    DocumentStoreGuard lock;
    face = shownNode->getAttr(Key::Fname);
    size = shownNode->getAttr(Key::Fsize);
    text = shownNode->getAttr(Key::fc);
    background = shownNode->getAttr(Key::bg);
  }
  // The command carries no value itself, so the elements are filled before it is sent, and it is
  // sent only when both could be set.
  if (setElementValue(pageid::curFont, face) && setElementValue(pageid::curFontSize, size))
    sendCommand(pagecommand::setDefaultFont);
  if (setElementValue(pageid::curColor, text)) sendCommand(pagecommand::setDefaultTextColor);
  if (setElementValue(pageid::curBgColor, background)) sendCommand(pagecommand::setDefaultBGColor);
}

// The page comes first: if it does not take both values, the method ends before the store is
// changed, so the node does not record a font its page was not given. The colour setters below
// keep the same order.
void TabPage::setNodeFont(const wxFont& font) {
  if (!shownNode || !font.IsOk()) return;
  const wxString face = font.GetFaceName();
  const wxString size = wxString::Format("%d", font.GetPointSize());
  if (!setElementValue(pageid::curFont, face) || !setElementValue(pageid::curFontSize, size)) return;
  sendCommand(pagecommand::setDefaultFont);
  DocumentStoreGuard lock;
  shownNode->setAttr(Key::Fname, face);
  shownNode->setAttr(Key::Fsize, size);
}

void TabPage::setNodeTextColour(const wxColour& colour) {
  if (!shownNode || !colour.IsOk()) return;
  const wxString digits = colourDigits(colour);
  if (!setElementValue(pageid::curColor, digits)) return;
  sendCommand(pagecommand::setDefaultTextColor);
  DocumentStoreGuard lock;
  shownNode->setAttr(Key::fc, digits);
}

void TabPage::setNodeBackground(const wxColour& colour) {
  if (!shownNode || !colour.IsOk()) return;
  const wxString digits = colourDigits(colour);
  if (!setElementValue(pageid::curBgColor, digits)) return;
  sendCommand(pagecommand::setDefaultBGColor);
  DocumentStoreGuard lock;
  shownNode->setAttr(Key::bg, digits);
}

// ---------------------------------------------------------------- saving

bool TabPage::isTextModified() { return editor->isTextModified(); }

bool TabPage::saveArticle() {
  if (!shownNode || !speaksProtocol()) return false;
  // A page that told it holds no change is left without asking it again.
  if (editor->knownClean()) return false;
  wxString mime;
  {
    DocumentStoreGuard lock;
    mime = shownNode->getAttr(Key::m);
  }
  ArticleSource source;
  // A type that has no article source is not saved. source.plainText decides from here on whether
  // the page is handled as text or as HTML.
  if (!articleSourceFor(mime, wxString(), source)) return false;
  ArticleResult result = editor->takeArticle(source.plainText);
  if (result.outcome == ArticleResult::unmodified) return false;
  if (!source.plainText) {
    DocumentStoreGuard lock;
    // A changed HTML page becomes the node's own content. Without the url, isPlainDocument accepts
    // the node and isWebPageShown no longer takes it for a web page.
    if (!shownNode->getAttr(Key::url).empty()) shownNode->removeAttr(Key::url);
    if (result.outcome == ArticleResult::noModeElement) return false;
    if (result.outlinerMode != shownNode->getAttr(Key::ol)) shownNode->setAttr(Key::ol, result.outlinerMode);
  }
  if (result.outcome == ArticleResult::noContainer) return false;
  if (result.outcome != ArticleResult::taken) return true;
  // The body arrives either ready or as a tree that is converted here. For the cut at the NUL
  // below, find gives npos when there is none, and min then keeps the full length; "ab", NUL, "cd"
  // is stored as "ab". Plain text is not cut.
  std::string body;
  if (!result.serialised)
    body = source.plainText ? domToPlainText(result.tree).utf8_string()
                            : innerPart(domToHtml(result.tree)).utf8_string();
  else
    body = std::move(result.body);
  // An HTML body is stored up to its first NUL, as the text setter stores it.
  if (!source.plainText) body.resize(std::min(body.size(), body.find('\0')));
  // Locked only now, so the conversion above does not hold up other users of the store.
  DocumentStoreGuard lock;
  shownNode->setBodyBytes(body);
  return true;
}
