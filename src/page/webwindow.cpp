#include "page/webwindow.h"

#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include "core/inipropsimple.h"
#include "core/filepath.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "page/downloadprogress.h"
#include "page/model/pagelocation.h"
#include "page/model/webwindowmodel.h"
#include "core/openfilerequest.h"
#include "store/webhistory.h"
#include "ui/controls/treeiconlist.h"
#include "ui/controls/workarea.h"
#include "ui/model/opentarget.h"
#include "webcontrol/webcontrol.h"
#include "webcontrol/webevents.h"

namespace {

const wxColour statusForeground(100, 100, 255);
const wxColour statusBackground(230, 230, 230);

bool isLocalPage(const wxString& url) { return !serverBaseUrl.empty() && url.StartsWith(serverBaseUrl); }

wxString askWithSaveDialog(wxWindow* parent, const wxString& suggestedName) {
  wxFileDialog dialog(parent, constantText("s.SelectFile"), wxString(), suggestedName, "*.*",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(WebWindow, wxFrame)
  EVT_WEB_CONTEXT_MENU(WebWindow::controlId, WebWindow::onContextMenu)
  EVT_WEB_TITLE_CHANGE(WebWindow::controlId, WebWindow::onTitleChange)
  EVT_WEB_DOM_CONTENT_LOADED(WebWindow::controlId, WebWindow::onDomContentLoaded)
  EVT_WEB_FAVICON(WebWindow::controlId, WebWindow::onFavicon)
  EVT_WEB_STATUS_TEXT(WebWindow::controlId, WebWindow::onStatusText)
  EVT_MENU(webCmdBack, WebWindow::onBack)
  EVT_MENU(webCmdForward, WebWindow::onForward)
  EVT_MENU(webCmdOpenLinkInNewWindow, WebWindow::onOpenLinkInNewWindow)
  EVT_MENU(webCmdOpenLinkInBrowser, WebWindow::onOpenLinkInBrowser)
  EVT_MENU(webCmdStop, WebWindow::onStop)
  EVT_MENU(webCmdCopyUrl, WebWindow::onCopyUrl)
  EVT_MENU(webCmdCopyLink, WebWindow::onCopyLink)
  EVT_MENU(webCmdCopyImage, WebWindow::onCopyImage)
  EVT_MENU(webCmdCopyImageLink, WebWindow::onCopyImageLink)
  EVT_MENU(webCmdCut, WebWindow::onCut)
  EVT_MENU(webCmdCopy, WebWindow::onCopy)
  EVT_MENU(webCmdPaste, WebWindow::onPaste)
  EVT_MENU(webCmdSelectAll, WebWindow::onSelectAll)
  EVT_CLOSE(WebWindow::onClose)
wxEND_EVENT_TABLE()
// clang-format on

WebWindow::WebWindow(wxWindow* parent, int32_t docSerial, wxWindow* ownerWindow, const wxPoint& position,
                     const wxSize& size, const ControlFactory& makeControl)
    : wxFrame(parent, wxID_ANY, wxString(), position, size, wxDEFAULT_FRAME_STYLE, "webwindow"),
      ownerWindow(ownerWindow),
      docSerial(docSerial),
      statusHoldTimer(this) {
  clock = [] { return wxDateTime::UNow(); };
  popupMenu = [](wxWindow* window, wxMenu& menu, const wxPoint& at) { window->PopupMenu(&menu, at); };
  if (treeIcons && treeIcons->GetImageCount() > 0) {
    wxIcon icon;
    icon.CopyFromBitmap(treeIcons->bitmap("quenvel"));
    SetIcon(icon);
  }
  webControl = makeControl ? makeControl(this, controlId) : new WebControl(this, controlId);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(webControl->GetWindow(), 1, wxEXPAND);
  SetSizer(sizer);
  // Over its parent when it is given no place, and on the screen either way.
  if (position == wxDefaultPosition && parent) CentreOnParent();
  keepInsideWorkArea(this);
  bindDownloadHandlers(this, controlId);
  Bind(wxEVT_TIMER, &WebWindow::onStatusHoldOver, this, statusHoldTimer.GetId());
}

WebWindow::~WebWindow() = default;

// ---------------------------------------------------------------- loading

void WebWindow::openUrl(const wxString& url) {
  setBusy(true);
  webControl->OpenURI(url, 0, nullptr);
}

void WebWindow::openUrlWithPostData(const wxString& url, const PostData& post) {
  setBusy(true);
  if (!webControl->OpenURI(url, 0, &post)) setBusy(false);
}

void WebWindow::setBusy(bool busy) {
  const wxCursor& cursor = busy ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR;
  SetCursor(cursor);
  webControl->GetWindow()->SetCursor(cursor);
}

void WebWindow::onDomContentLoaded(WebEvent& event) {
  event.Skip();
  setBusy(false);
}

// ---------------------------------------------------------------- page notifications

void WebWindow::onTitleChange(WebEvent& event) {
  const wxString title = event.GetString();
  SetTitle(title.empty() ? constantText("s.Title") : title);
  // The address the title belongs to, taken with its document's load. A page
  // without a title is recorded under its address, as the tabs record it (a
  // row keeps the title of its first visit: the program's name would stay).
  const wxString url = event.GetURL().empty() ? webControl->GetCurrentURI() : event.GetURL();
  if (url == "about:blank" || isLocalPage(url) || !webHistoryStore) return;
  webHistoryStore->insert(url, title.empty() ? untitledPageTitle(url, serverBaseUrl) : title);
}

void WebWindow::onFavicon(WebEvent&) {
  wxImage image = webControl->GetFavIcon();
  if (!image.IsOk()) return;
  if (webIconNeedsScaling(image.GetWidth(), image.GetHeight())) image.Rescale(16, 16, wxIMAGE_QUALITY_NORMAL);
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  SetIcon(icon);
}

void WebWindow::onStatusText(WebEvent& event) {
  applyStatus(webStatusText(event.GetString(), serverBaseUrl));
}

void WebWindow::applyStatus(const wxString& text) {
  const wxDateTime now = clock();
  const WebStatusStep step = webStatusStep(text, now, statusHoldUntil, statusLabel != nullptr);
  lastStatus = text;
  if (step.action == WebStatusStep::keep) return;
  if (step.action == WebStatusStep::remove) {
    statusHoldTimer.Stop();
    GetSizer()->Detach(statusLabel);
    Layout();
    statusLabel->Destroy();
    statusLabel = nullptr;
    return;
  }
  if (statusLabel) {
    statusLabel->SetLabel(step.text);
  } else {
    statusLabel = new wxStaticText(this, wxID_ANY, step.text);
    statusLabel->SetForegroundColour(statusForeground);
    statusLabel->SetBackgroundColour(statusBackground);
    SetBackgroundColour(statusBackground);
    GetSizer()->Add(statusLabel, 0, wxEXPAND);
    Layout();
  }
  // An empty text within the hold leaves the line empty; it goes when the
  // hold is over unless another text came meanwhile.
  if (step.text.empty()) {
    const wxTimeSpan left = statusHoldUntil.Subtract(now);
    statusHoldTimer.StartOnce(std::max<long>(1, long(left.GetMilliseconds().GetValue()) + 1));
  }
}

void WebWindow::onStatusHoldOver(wxTimerEvent&) {
  if (statusLabel && lastStatus.empty()) applyStatus(wxString());
}

void WebWindow::onContextMenu(WebEvent& event) {
  WebMenuQuery query;
  query.canCopyLink = webControl->CanCopyLinkLocation();
  if (query.canCopyLink) contextLink = event.GetHit().linkUri;
  query.linkUri = contextLink;
  query.currentUri = webControl->GetCurrentURI();
  query.canCopySelection = webControl->CanCopySelection();
  query.canCut = webControl->CanCutSelection();
  query.canCopyImageLocation = webControl->CanCopyImageLocation();
  query.canCopyImageContents = webControl->CanCopyImageContents();
  query.canPaste = webControl->CanPaste();
  query.contentLoaded = webControl->IsContentLoaded();
  wxMenu menu;
  for (int id : webWindowMenu(query, serverBaseUrl)) {
    if (id == 0)
      menu.AppendSeparator();
    else
      menu.Append(id, constantText(webWindowMenuTextKey(id)));
  }
  popupMenu(this, menu, ScreenToClient(wxGetMousePosition()));
}

// ---------------------------------------------------------------- commands

template <typename Record>
static void queueToOwner(wxWindow* owner, int id, Record* record) {
  if (!owner) {
    delete record;
    return;
  }
  auto* command = new wxCommandEvent(wxEVT_MENU, id);
  command->SetClientData(record);
  wxQueueEvent(owner->GetEventHandler(), command);
}

void WebWindow::onOpenLinkInNewWindow(wxCommandEvent&) {
  if (contextLink.empty()) return;
  // A web page's file link is a standard URL, naming an absolute path: it
  // travels in the stored form, which the receiver reads like any stored
  // link. (A node link, "file:///*" and an id, names a node wherever it is.)
  const bool fromOutside = !isLocalPage(webControl->GetCurrentURI()) && !contextLink.StartsWith("file:///*");
  const wxString link =
      fromOutside ? wxString::FromUTF8(storedFormOfEnteredLink(encodeUtf8(contextLink))) : contextLink;
  queueToOwner(ownerWindow, cmd::openLocalUrlInWebWindow, new OpenTarget(webLinkTarget(link, docSerial)));
}

void WebWindow::onOpenLinkInBrowser(wxCommandEvent&) {
  // Only web pages go to the system, whatever asked for it.
  if (!isExternalWebUrl(contextLink)) return;
  queueToOwner(ownerWindow, cmd::openLink, new OpenFileRequest(contextLink, wxString(), wxString()));
}

void WebWindow::onCopyUrl(wxCommandEvent&) {
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxTextDataObject(webControl->GetCurrentURI()));
  wxTheClipboard->Close();
}

void WebWindow::onBack(wxCommandEvent&) { webControl->GoBack(); }
void WebWindow::onForward(wxCommandEvent&) { webControl->GoForward(); }
void WebWindow::onStop(wxCommandEvent&) {
  webControl->Stop();
  setBusy(false);
}
void WebWindow::onCopyLink(wxCommandEvent&) { webControl->CopyLinkLocation(); }
void WebWindow::onCopyImage(wxCommandEvent&) { webControl->CopyImageContents(); }
void WebWindow::onCopyImageLink(wxCommandEvent&) { webControl->CopyImageLocation(); }
void WebWindow::onCut(wxCommandEvent&) { webControl->CutSelection(); }
void WebWindow::onCopy(wxCommandEvent&) { webControl->CopySelection(); }
void WebWindow::onPaste(wxCommandEvent&) { webControl->Paste(); }
void WebWindow::onSelectAll(wxCommandEvent&) { webControl->SelectAll(); }

void WebWindow::onClose(wxCloseEvent&) { Destroy(); }

// ---------------------------------------------------------------- downloads (shared with the page view)

WebWindow::SavePathAsker& WebWindow::savePathAsker() {
  static SavePathAsker asker = askWithSaveDialog;
  return asker;
}

void WebWindow::onShouldHandleContent(WebEvent& event) {
  if (event.GetContentType() == "application/pdf")
    event.SetShouldHandle(false);
  else
    event.Skip();
}

void WebWindow::onInitDownload(wxWindow* handler, WebEvent& event) {
  const wxString path = savePathAsker()(handler, event.GetFilename());
  if (path.empty()) {
    event.SetDownloadAction(WEB_DOWNLOAD_CANCEL);
    return;
  }
  event.SetDownloadTarget(path);
  auto* dialog = new DownloadProgress(wxGetTopLevelParent(handler), wxID_ANY);
  event.AdoptDownloadListener(dialog->makeListener());
  event.SetDownloadAction(WEB_DOWNLOAD_SAVE_TO_PATH);
  dialog->Show();
}

void WebWindow::bindDownloadHandlers(wxWindow* handler, wxWindowID controlId) {
  handler->Bind(WEB_EVT_SHOULD_HANDLE_CONTENT, &WebWindow::onShouldHandleContent, controlId);
  handler->Bind(
      WEB_EVT_INIT_DOWNLOAD, [handler](WebEvent& event) { WebWindow::onInitDownload(handler, event); },
      controlId);
}
