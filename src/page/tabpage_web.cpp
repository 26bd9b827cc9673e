// The page view's side of its browser control: what each notification does
// to the tab (history, own-content flag, mode, title and icon, tip line,
// web history, scroll position), the shared download and content-type
// handlers, and the saved web logins of its pages.
#include <optional>

#include <wx/weakref.h>

#include "core/inipropsimple.h"
#include "core/pageprotocol.h"
#include "core/urlutil.h"
#include "page/model/pagelocation.h"
#include "page/model/savedlogin.h"
#include "page/model/webwindowmodel.h"
#include "core/commands.h"
#include "page/tabpage.h"
#include "page/tabtitleupdate.h"
#include "page/webwindow.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "store/settings.h"
#include "store/webhistory.h"
#include "tree/igetpanel.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/treeiconlist.h"
#include "ui/dialogs/userpwddialogs.h"
#include "ui/model/dialoglayout.h"
#include "webcontrol/webevents.h"

namespace {

bool isLocalAddress(const wxString& url) { return !serverBaseUrl.empty() && url.StartsWith(serverBaseUrl); }

}  // namespace

void TabPage::bindWebNotifications() {
  wxWindow* control = web->GetWindow();
  control->Bind(WEB_EVT_LOCATION_CHANGE, &TabPage::onLocationChange, this);
  control->Bind(WEB_EVT_DOM_CONTENT_LOADED, &TabPage::onDocumentLoaded, this);
  control->Bind(WEB_EVT_TITLE_CHANGE, &TabPage::onTitleChange, this);
  control->Bind(WEB_EVT_FAVICON, &TabPage::onFavIcon, this);
  control->Bind(WEB_EVT_STATUS_TEXT, &TabPage::onStatusText, this);
  control->Bind(WEB_EVT_LEFT_DOWN, &TabPage::onLeftDown, this);
  // A DOM event notification is taken and nothing is done with it.
  control->Bind(WEB_EVT_DOM_EVENT, [](WebEvent&) {});
  WebWindow::bindDownloadHandlers(this, pagecmd::browser);
}

bool TabPage::postToFrame(wxCommandEvent& command) {
  wxFrame* frame = owner ? owner->getFrame() : nullptr;
  if (!frame) return false;
  frame->GetEventHandler()->AddPendingEvent(command);
  return true;
}

// ---------------------------------------------------------------- location

void TabPage::onLocationChange(WebEvent& event) {
  event.Skip();
  const wxString address = event.GetString();
  const LocationClass where = classifyLocation(address, serverBaseUrl);
  switch (where.kind) {
    case PageLocation::ignored: return;
    case PageLocation::nodePage: {
      // A node page of this document: its entry. Another document's page
      // names none of this document's nodes.
      if (!document || where.serial != document->serial) return;
      Node* node;
      {
        DocumentStoreGuard lock;
        node = document->isOpen() ? document->getNode(int32_t(where.node)) : nullptr;
      }
      if (!node) return;
      // The box shows the entry once the page is drawn: drawn now, in the
      // middle of the page's load, it would put the page's paint back by a
      // frame.
      history->holdDisplay();
      web->WhenPageDrawn([box = wxWeakRef<ComboUrlHistory>(history)] {
        if (box) box->showHeld();
      });
      history->addNode(UrlHistory(address, int(where.group), node));
      updateHistoryButtons();
      siteName.clear();
      return;
    }
    case PageLocation::appData:
      ownPage = false;
      siteName.clear();
      return;
    case PageLocation::otherLocal:
      history->addUrl(address);
      updateHistoryButtons();
      ownPage = false;
      if (!siteName.empty()) {
        icon = wxNullBitmap;
        siteName.clear();
      }
      leaveNodeModes();
      return;
    case PageLocation::viewSource: leaveNodeModes(); return;
    case PageLocation::webPage: break;
  }
  // A web page: the shown node's own when it lies on the base domain of the node's address.
  wxString nodeAddress;
  if (shownNode) {
    DocumentStoreGuard lock;
    nodeAddress = shownNode->getAttr(Key::url);
  }
  if (shownNode && sameSiteAsNode(nodeAddress, address)) {
    history->addNode(UrlHistory(address, groupId, shownNode));
    ownPage = true;
  } else {
    history->addUrl(address);
    ownPage = false;
  }
  updateHistoryButtons();
  setSite(address);
  leaveNodeModes();
}

void TabPage::leaveNodeModes() {
  if (pageToolbar->GetToolEnabled(pagecmd::edit)) {
    pageToolbar->EnableTool(pagecmd::edit, false);
    pageToolbar->Refresh();
  }
  mode = PageMode::view;
  updateToolbars();
}

// ---------------------------------------------------------------- loaded

void TabPage::onDocumentLoaded(WebEvent& event) {
  event.Skip();
  setBrowserCursor(*wxSTANDARD_CURSOR);
  // A load replaces the page's state; in edit mode the new page is put back
  // into edit mode.
  if (mode == PageMode::edit) sendCommand(pagecommand::editMode);
  fillSavedLogin();
  // An anchor is left to the browser's own positioning.
  if (ownPage && shownNode && !web->GetCurrentURI().Contains("#")) restoreScrollPosition();
}

void TabPage::restoreScrollPosition() {
  if (!shownNode || !document) return;
  int32_t xy[2] = {0, 0};
  {
    DocumentStoreGuard lock;
    const auto remembered = docManager ? docManager->scrollPosition(document->serial, shownNode->id)
                                       : std::optional<std::pair<int32_t, int32_t>>();
    if (remembered) {
      xy[0] = remembered->first;
      xy[1] = remembered->second;
    } else {
      shownNode->getIntArray(Key::scr, xy, 2);
    }
  }
  if (xy[0] <= 0 && xy[1] <= 0) return;
  setElementValue(pageid::param1, wxString::Format("%d,%d", xy[0], xy[1]));
  sendCommand(pagecommand::setScroll);
}

// ---------------------------------------------------------------- title, icon, tip line

void TabPage::onTitleChange(WebEvent& event) {
  event.Skip();
  // The address of the document the title belongs to, as the control took
  // it with the document's load: a title told late belongs to the page
  // before, never to the one loading now.
  const wxString address = event.GetURL().empty() ? web->GetCurrentURI() : event.GetURL();
  wxString title = event.GetString();
  if (title.empty()) {
    if (ownPage && shownNode) {
      DocumentStoreGuard lock;
      title = shownNode->getAttr(Key::cap);
      icon = treeIcons ? treeIcons->bitmap(shownNode->getAttr(Key::i)) : wxNullBitmap;
    } else {
      if (address == "about:blank") return;
      title = untitledPageTitle(address, serverBaseUrl);
      icon = wxNullBitmap;
    }
  }
  if (!isLocalAddress(address) && webHistoryStore) webHistoryStore->insert(address, title);
  auto* update = new TabTitleUpdate{this, title, icon};
  wxCommandEvent command(wxEVT_MENU, cmd::setTabInfo);
  command.SetClientData(update);
  if (!postToFrame(command)) delete update;
}

void TabPage::onFavIcon(WebEvent& event) {
  event.Skip();
  // The icon is dropped whenever the site changes: each site gives one icon.
  if (icon.IsOk()) return;
  wxImage image = web->GetFavIcon();
  if (!image.IsOk()) return;
  if (webIconNeedsScaling(image.GetWidth(), image.GetHeight())) image.Rescale(16, 16, wxIMAGE_QUALITY_NORMAL);
  icon = wxBitmap(image);
  history->showHeld();  // the box's items are the entries
  const int current = history->currentIndex();
  if (current >= 0 && current < int(history->GetCount()) && !history->GetItemBitmap(current).IsOk())
    history->SetItemBitmap(current, icon);
  auto* update = new TabTitleUpdate{this, wxString(), icon};
  wxCommandEvent command(wxEVT_MENU, cmd::setTabInfo);
  command.SetClientData(update);
  if (!postToFrame(command)) delete update;
}

void TabPage::onStatusText(WebEvent& event) {
  event.Skip();
  wxCommandEvent tip(wxEVT_MENU, cmd::showTip);
  tip.SetString(pageStatusText(event.GetString(), serverBaseUrl));
  tip.SetInt(0);
  postToFrame(tip);
}

void TabPage::onLeftDown(WebEvent& event) {
  // The article is saved before the browser follows the link away from it.
  if (mode == PageMode::view && !event.GetHref().empty() && shownNode) saveArticle();
  event.Skip();
}

// ---------------------------------------------------------------- saved logins

int TabPage::fillLoginField(const DomDocument& page, const wxString& reference, const wxString& value,
                            LoginFieldKind kind) {
  if (reference.empty() || !page.IsOk()) return 0;
  int filled = 0;
  if (reference.StartsWith("*")) {
    const DomNodeList inputs = page.GetElementsByTagName("input");
    for (size_t i = 0; i < inputs.GetLength(); ++i) {
      const DomHTMLInputElement input(inputs.Item(i));
      if (!input.IsOk()) continue;
      // The name first: one property read for the many inputs of other names.
      LoginInput field;
      field.name = input.GetName();
      if (field.name != reference.Mid(1)) continue;
      field.type = input.GetType();
      if (loginFieldTakes(field, reference, kind) && input.SetValue(value)) ++filled;
    }
    return filled;
  }
  const DomHTMLInputElement input(page.GetElementById(reference));
  if (!input.IsOk()) return 0;
  LoginInput field;
  field.id = reference;
  field.type = input.GetType();
  return loginFieldTakes(field, reference, kind) && input.SetValue(value) ? 1 : 0;
}

void TabPage::fillSavedLogin() {
  if (!settingsDb || !settingsDb->rememberPwds) return;
  const wxString key = loginKey(web->GetCurrentURI(), httpPort);
  if (!settingsDb->hasUserPwd(key)) return;
  if (settingsDb->isLocked()) {
    // The main window asks for the master password once the load is done.
    wxCommandEvent ask(wxEVT_MENU, cmd::fillSavedLogin);
    postToFrame(ask);
    return;
  }
  wxString userId, user, pwdId, pwd;
  if (!settingsDb->getUserPwd(key, userId, user, pwdId, pwd)) return;
  const DomDocument page = web->GetDOMDocument();
  fillLoginField(page, userId, user, LoginFieldKind::user);
  fillLoginField(page, pwdId, pwd, LoginFieldKind::password);
}

void TabPage::captureLogin() {
  std::vector<LoginInput> inputs;
  const DomDocument page = web->GetDOMDocument();
  const DomNodeList found = page.GetElementsByTagName("input");
  for (size_t i = 0; i < found.GetLength(); ++i) {
    const DomHTMLInputElement input(found.Item(i));
    if (input.IsOk()) inputs.push_back({input.GetType(), input.GetId(), input.GetName(), input.GetValue()});
  }
  CapturedLogin login = captureLoginFields(inputs);
  if (!settingsDb) return;
  const wxString key = loginKey(web->GetCurrentURI(), httpPort);
  // The dialogs belong to the main window, and the page may be closed
  // while they are open.
  wxWindow* parent = wxGetTopLevelParent(this);
  wxWeakRef<TabPage> self(this);
  if (settingsDb->isLocked()) {
    EnterPasswordDialog prompt(parent);
    if (prompt.ShowModal() != kResultOk) return;
  }
  SaveUserPwdDialog dialog(parent, key, login.userFieldIds, login.userValues, login.pwdFieldIds,
                           login.pwdValues);
  if (dialog.ShowModal() == kResultOk && dialog.usedStoredLogin && self) fillSavedLogin();
}
