#include "page/tabpage.h"

#include <mutex>

#include <wx/artprov.h>

#include "core/urlutil.h"
#include "page/model/pageaddress.h"
#include "page/model/pageserializer.h"
#include "page/model/savedecision.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/webcontrol.h"
#include "webcontrol/webevents.h"

namespace {

constexpr int defaultHistoryCapacity = 20;
constexpr int queryPolls = 10;
constexpr int queryPollMs = 20;

wxBitmap nodeIcon(Node* node) {
  if (!node || !treeIcons) return wxNullBitmap;
  return treeIcons->bitmap(node->getAttr(Key::i));
}

}  // namespace

TabPage::TabPage(wxWindow* notebook, IGetPanel* owner, Database* document, int groupId,
                 const ControlFactory& makeControl)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      owner(owner),
      document(document),
      groupId(groupId) {
  buildPageToolbar();
  web = makeControl ? makeControl(this, browserId) : new WebControl(this, browserId);
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(pageToolbar, 0, wxEXPAND);
  sizer->Add(web->GetWindow(), 1, wxEXPAND);
  SetSizer(sizer);
  web->GetWindow()->Bind(WEB_EVT_DOM_CONTENT_LOADED, &TabPage::onDomLoaded, this);
  Bind(wxEVT_TOOL, &TabPage::onTool, this, toolView, toolReload);
  history->Bind(wxEVT_COMBOBOX, &TabPage::onHistoryChoice, this);
  updateToolbars();
  updateHistoryButtons();
}

TabPage::~TabPage() = default;

void TabPage::buildPageToolbar() {
  pageToolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  const wxSize size(16, 16);
  pageToolbar->AddTool(toolView, "View", wxArtProvider::GetBitmap(wxART_FIND, wxART_TOOLBAR, size), "View",
                       wxITEM_CHECK);
  pageToolbar->AddTool(toolEdit, "Edit", wxArtProvider::GetBitmap(wxART_EDIT, wxART_TOOLBAR, size), "Edit",
                       wxITEM_CHECK);
  pageToolbar->AddTool(toolBack, "Back", wxArtProvider::GetBitmap(wxART_GO_BACK, wxART_TOOLBAR, size),
                       "Back");
  pageToolbar->AddTool(toolForward, "Forward",
                       wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_TOOLBAR, size), "Forward");
  pageToolbar->AddTool(toolReload, "Reload", wxArtProvider::GetBitmap(wxART_REDO, wxART_TOOLBAR, size),
                       "Reload");
  history = new ComboUrlHistory(pageToolbar, historyId, defaultHistoryCapacity);
  history->SetMinSize(wxSize(300, -1));
  pageToolbar->AddControl(history);
  pageToolbar->EnableTool(toolEdit, false);
  pageToolbar->Realize();
}

// ---------------------------------------------------------------- showing pages

wxString TabPage::nodeUrl(Node* node) const {
  if (!node || !document) return wxString();
  return nodePageUrl(httpPort, document->serial, groupId, node->id);
}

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
  if (!pendingAnchor.empty()) loadArticle(false);
}

void TabPage::reload() {
  if (shownNode) loadArticle(true);
}

void TabPage::loadArticle(bool busyCursor) {
  if (!shownNode || !document) return;
  applyLockState();
  ArticleAddress address;
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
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
  if (address.url.empty() || !address.editable.empty()) pendingAnchor.clear();
  ownPage = true;
  if (busyCursor) setBrowserCursor(*wxHOURGLASS_CURSOR);
  web->OpenURI(url);
}

void TabPage::openUrl(const wxString& url) {
  ownPage = false;
  mode = 0;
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

void TabPage::setGroup(int group) {
  groupId = group;
  shownNode = nullptr;
}

void TabPage::setHistoryLimit(int count) { history->setCapacity(count); }

void TabPage::clearPage(bool clearHistory) {
  mode = 0;
  shownNode = nullptr;
  groupId = 0;
  ownPage = false;
  searchText.clear();
  icon = wxNullBitmap;
  if (clearHistory) {
    history->clear();
    updateHistoryButtons();
  }
  pageToolbar->EnableTool(toolEdit, false);
  updateToolbars();
}

void TabPage::setBrowserCursor(const wxCursor& cursor) { web->GetWindow()->SetCursor(cursor); }

void TabPage::onDomLoaded(WebEvent& event) {
  setBrowserCursor(*wxSTANDARD_CURSOR);
  // A load replaces the page's state; in edit mode the new page is put back
  // into edit mode.
  if (mode == 1 && ownPage) sendCommand("editMode");
  event.Skip();
}

// ---------------------------------------------------------------- modes

void TabPage::toggleEditMode() {
  if (mode == 1)
    switchToView();
  else
    switchToEdit();
}

void TabPage::switchToEdit() {
  if (mode != 0 || !ownPage) return;
  sendCommand("editMode");
  mode = 1;
  updateToolbars();
}

void TabPage::switchToView() {
  if (mode != 1 || !ownPage) return;
  sendCommand("viewMode");
  mode = 0;
  updateToolbars();
}

void TabPage::applyLockState() {
  const bool readOnly = shownNode && shownNode->getInt(Key::ro) != 0;
  pageToolbar->EnableTool(toolEdit, shownNode && !readOnly);
  if (readOnly) {
    if (mode == 1) sendCommand("viewMode");
    mode = 0;
  }
  updateToolbars();
}

void TabPage::toggleLock() {
  if (!ownPage || !shownNode) return;
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    shownNode->setInt(Key::ro, shownNode->getInt(Key::ro) != 0 ? 0 : 1);
  }
  applyLockState();
}

void TabPage::updateToolbars() {
  pageToolbar->ToggleTool(toolView, mode == 0);
  pageToolbar->ToggleTool(toolEdit, mode == 1);
  pageToolbar->Refresh();
}

void TabPage::updateHistoryButtons() {
  const int n = history->count();
  const int c = history->currentIndex();
  pageToolbar->EnableTool(toolBack, n > 0 && c < n - 1);
  pageToolbar->EnableTool(toolForward, n > 0 && c > 0);
  pageToolbar->Refresh();
}

void TabPage::onTool(wxCommandEvent& event) {
  switch (event.GetId()) {
    case toolView: switchToView(); break;
    case toolEdit: switchToEdit(); break;
    case toolReload: reload(); break;
    default: event.Skip();
  }
  updateToolbars();
}

void TabPage::onHistoryChoice(wxCommandEvent& event) {
  const UrlHistory* entry = history->select(event.GetSelection());
  if (entry && !entry->node) openUrl(entry->url);
  updateHistoryButtons();
}

bool TabPage::isNodeEditable() { return shownNode && shownNode->getInt(Key::ro) == 0; }

bool TabPage::isWebPageShown() {
  if (ownPage && shownNode && shownNode->getAttr(Key::url).empty()) return false;
  const wxString uri = web->GetCurrentURI();
  return uri != "about:blank" && !uri.StartsWith(serverBaseUrl);
}

bool TabPage::isPlainDocument() {
  return ownPage && shownNode &&
         (shownNode->getAttr(Key::url).empty() || shownNode->getAttr(Key::editable) == "1");
}

wxString TabPage::getCurrentUrl() const { return web->GetCurrentURI(); }

void TabPage::focusWebControl() { web->GetWindow()->SetFocus(); }

// ---------------------------------------------------------------- page protocol

bool TabPage::speaksProtocol() const {
  return shownNode && document &&
         isOwnNodePage(web->GetCurrentURI(), httpPort, document->serial, shownNode->id);
}

void TabPage::sendCommand(const wxString& command) {
  if (!speaksProtocol()) return;
  PageCall call;
  call.command = command;
  web->CallPage(call);
}

bool TabPage::setElementValue(const wxString& id, const wxString& value) {
  if (!speaksProtocol()) return false;
  PageCall call;
  call.writes.emplace_back(id, value);
  PageCallResult result = web->CallPage(call);
  return !result.written.empty() && result.written[0];
}

wxString TabPage::getElementValue(const wxString& id) {
  if (!speaksProtocol()) return wxString();
  PageCall call;
  call.reads.push_back(id);
  PageCallResult result = web->CallPage(call);
  return result.values.empty() ? wxString() : result.values[0];
}

wxString TabPage::queryValue(const wxString& command) {
  if (!speaksProtocol()) return wxString();
  PageCall call;
  call.command = command;
  call.query = true;
  call.reads.push_back("param1");
  PageCallResult result = web->CallPage(call);
  if (!result.sent) return wxString();
  // An answer given during the click is read in the same call.
  if (!result.values.empty() && !result.values[0].empty()) return result.values[0];
  for (int i = 0; i < queryPolls; ++i) {
    wxMilliSleep(queryPollMs);
    const wxString answer = getElementValue("param1");
    if (!answer.empty()) return answer;
  }
  return wxString();
}

// ---------------------------------------------------------------- saving

bool TabPage::isTextModified() { return shownNode && isModifiedFlag(getElementValue("textmodified")); }

bool TabPage::saveArticle() {
  if (!isTextModified()) return false;
  wxString mime, outlinerMode;
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    mime = shownNode->getAttr(Key::m);
  }
  DomDocument page = web->GetDOMDocument();
  if (mime == "text/html") {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    if (!shownNode->getAttr(Key::url).empty()) shownNode->removeAttr(Key::url);
    DomElement modeElement = page.GetElementById("outlinermode");
    if (!modeElement.IsOk()) return false;
    outlinerMode = modeElement.GetAttribute("value");
    if (outlinerMode != shownNode->getAttr(Key::ol)) shownNode->setAttr(Key::ol, outlinerMode);
  }
  ArticleSource source;
  if (!articleSourceFor(mime, outlinerMode, source)) return false;
  if (source.hoisted) sendCommand("saveHoistedNode");
  DomElement container = page.GetElementById(source.element);
  if (!container.IsOk() && !source.fallbackElement.empty())
    container = page.GetElementById(source.fallbackElement);
  if (!container.IsOk()) return false;

  if (source.plainText) {
    DomTree tree;
    if (!container.GetTree(tree)) return false;
    const std::string bytes = domToPlainText(tree).utf8_string();
    {
      std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
      shownNode->setBodyBytes(bytes);
    }
    setElementValue("textmodified", ".");
    return true;
  }
  if (flagStoresHtmlBody(getElementValue("textmodified"))) {
    DomTree tree;
    if (!container.GetTree(tree)) return false;
    const wxString body = innerPart(domToHtml(tree));
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    shownNode->setBodyText(body);
  }
  setElementValue("textmodified", "...");
  return true;
}
