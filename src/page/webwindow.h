// A browser window of its own: a frame holding one browser control and,
// while the page reports a status text, a status line under it. No menu bar,
// toolbar or address field: besides clicking in the page, everything goes
// through the page's context menu. The main window opens one for a node or
// link to be shown apart, for the tip of the day and the update check; the
// insert-HTML dialog for its preview. It reports to the window that opened
// it (its owner) only by queued commands: 1414 with an OpenTarget to open a
// link in another browser window, 1415 with an OpenFileRequest to hand a
// link to the system. Main thread only.
//
// Its download and content-type handlers are shared with the page view,
// which binds them to its own browser control (bindDownloadHandlers).
#pragma once

#include <cstdint>
#include <functional>

#include <wx/datetime.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include "webcontrol/iwebcontrol.h"

class WebEvent;

class WebWindow : public wxFrame {
 public:
  enum { controlId = 1 };
  // Makes the window's browser control as a child of the window with id 1.
  using ControlFactory = std::function<IWebControl*(wxWindow* parent, wxWindowID id)>;
  // Shows the context menu at a point of the window (tests record it instead).
  using MenuPopup = std::function<void(wxWindow* window, wxMenu& menu, const wxPoint& at)>;
  // Asks where a download is saved: the chosen path, or empty when cancelled.
  using SavePathAsker = std::function<wxString(wxWindow* parent, const wxString& suggestedName)>;

  // The window (hidden; the caller opens an address and shows it) as a child
  // of `parent`, reporting to `ownerWindow` (not owned); docSerial names the
  // document whose node links the page may hold (0: none). Without a
  // factory the control is the WebKit WebControl.
  WebWindow(wxWindow* parent, int32_t docSerial, wxWindow* ownerWindow, const wxPoint& position,
            const wxSize& size, const ControlFactory& makeControl = ControlFactory());
  ~WebWindow() override;

  // Loads the address with the busy cursor, which stays until its DOM content
  // has loaded; `loadFlags` as WebControl::OpenURI takes them (WebLoadFlags).
  void openUrl(const wxString& url, unsigned loadFlags = 0);
  // The same as a POST of the body with its content type (see WebControl::OpenURI).
  void openUrlWithPostData(const wxString& url, const PostData& post);

  // ---- shared with the page view
  // "application/pdf" is never shown inline but offered as a download; the
  // engine decides every other type (the event is skipped).
  static void onShouldHandleContent(WebEvent& event);
  // Asks for the target path ("s.SelectFile", overwrite prompt); saves there
  // with a DownloadProgress dialog over the top-level window of `handler`,
  // or cancels the download when no path was chosen.
  static void onInitDownload(wxWindow* handler, WebEvent& event);
  // Binds both to the browser control `controlId` below `handler`.
  static void bindDownloadHandlers(wxWindow* handler, wxWindowID controlId);
  // The question onInitDownload asks (default: the toolkit's save dialog).
  static SavePathAsker& savePathAsker();

  IWebControl* browser() const { return webControl; }
  wxWindow* owner() const { return ownerWindow; }
  int32_t documentSerial() const { return docSerial; }
  const wxString& lastContextLink() const { return contextLink; }
  // The status line; null while none is shown.
  wxStaticText* statusLine() const { return statusLabel; }

  // The time the status line's hold is measured by (tests set their own).
  std::function<wxDateTime()> clock;
  MenuPopup popupMenu;

 private:
  void setBusy(bool busy);
  void applyStatus(const wxString& text);

  void onContextMenu(WebEvent& event);
  void onTitleChange(WebEvent& event);
  void onDomContentLoaded(WebEvent& event);
  void onFavicon(WebEvent& event);
  void onStatusText(WebEvent& event);
  void onStatusHoldOver(wxTimerEvent& event);
  void onBack(wxCommandEvent& event);
  void onForward(wxCommandEvent& event);
  void onOpenLinkInNewWindow(wxCommandEvent& event);
  void onOpenLinkInBrowser(wxCommandEvent& event);
  void onStop(wxCommandEvent& event);
  void onCopyUrl(wxCommandEvent& event);
  void onCopyLink(wxCommandEvent& event);
  void onCopyImage(wxCommandEvent& event);
  void onCopyImageLink(wxCommandEvent& event);
  void onCut(wxCommandEvent& event);
  void onCopy(wxCommandEvent& event);
  void onPaste(wxCommandEvent& event);
  void onSelectAll(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

  IWebControl* webControl = nullptr;
  wxWindow* ownerWindow;
  wxStaticText* statusLabel = nullptr;
  int32_t docSerial;
  wxString contextLink;
  wxDateTime statusHoldUntil;  // invalid until the first non-empty status text
  wxString lastStatus;         // the last status text, as shown
  wxTimer statusHoldTimer;

  wxDECLARE_EVENT_TABLE();
};
