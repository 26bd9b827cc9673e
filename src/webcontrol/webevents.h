#pragma once
// Notifications of the browser control. Each is a command event with the
// control's window id, so it travels up to the parent windows; bind it with
// the EVT_WEB_* table macros or Bind(WEB_EVT_*, ...).
#include <memory>
#include <wx/wx.h>
#include "webcontrol/webtypes.h"

// What lies under the pointer (context menu, left button down, status text).
struct WebHitInfo {
  wxString linkUri;   // empty when no link is under the pointer
  wxString imageUri;  // empty when no image is under the pointer
  bool inSelection = false;
  bool editable = false;
};

class WebEvent : public wxCommandEvent {
 public:
  explicit WebEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
  wxEvent* Clone() const override { return new WebEvent(*this); }

  // The link address under the pointer (mouse and context-menu events).
  const wxString& GetHref() const { return hit.linkUri; }
  const WebHitInfo& GetHit() const { return hit; }
  void SetHit(const WebHitInfo& info) { hit = info; }

  // Address of the content (should-handle-content, download and title events).
  const wxString& GetURL() const { return url; }
  void SetURL(const wxString& value) { url = value; }
  // MIME type of the content, without parameters.
  const wxString& GetContentType() const { return contentType; }
  void SetContentType(const wxString& value) { contentType = value; }

  // Should-handle-content answer: false keeps the content from inline
  // display, and the engine offers it as a download instead.
  void SetShouldHandle(bool value) {
    shouldHandle = value;
    answered = true;
  }
  bool GetShouldHandle() const { return shouldHandle; }
  bool IsAnswered() const { return answered; }

  // Download start: suggested file name in, action, target path and
  // listener out. Without an action the download is cancelled.
  const wxString& GetFilename() const { return filename; }
  void SetFilename(const wxString& value) { filename = value; }
  void SetDownloadAction(int value) { action = value; }
  int GetDownloadAction() const { return action; }
  void SetDownloadTarget(const wxString& path) { target = path; }
  const wxString& GetDownloadTarget() const { return target; }
  void SetDownloadListener(WebProgressListener* value) {
    listener = value;
    ownedListener.reset();
  }
  // The download takes the listener over and deletes it when it is done.
  void AdoptDownloadListener(std::unique_ptr<WebProgressListener> value) {
    listener = value.get();
    ownedListener = std::shared_ptr<WebProgressListener>(std::move(value));
  }
  WebProgressListener* GetDownloadListener() const { return listener; }
  // The adopted listener (shared by the copies of the event), or null.
  std::shared_ptr<WebProgressListener> GetOwnedDownloadListener() const { return ownedListener; }

 private:
  WebHitInfo hit;
  wxString url, contentType, filename, target;
  bool shouldHandle = true;
  bool answered = false;
  int action = WEB_DOWNLOAD_UNDECIDED;
  WebProgressListener* listener = nullptr;
  std::shared_ptr<WebProgressListener> ownedListener;
};

// Location change (event string: the new address; also in-page changes).
wxDECLARE_EVENT(WEB_EVT_LOCATION_CHANGE, WebEvent);
// The DOM content of the new document has loaded.
wxDECLARE_EVENT(WEB_EVT_DOM_CONTENT_LOADED, WebEvent);
// Title change (event string: the title, may be empty; GetURL: the address of
// the document it belongs to). Each document tells its title once its DOM
// content has loaded, an empty one when it has none, and again when it changes.
wxDECLARE_EVENT(WEB_EVT_TITLE_CHANGE, WebEvent);
// A favicon is available (WebControl::GetFavIcon).
wxDECLARE_EVENT(WEB_EVT_FAVICON, WebEvent);
// Status text (event string: the link under the pointer, empty when it leaves).
wxDECLARE_EVENT(WEB_EVT_STATUS_TEXT, WebEvent);
// Left button down (GetHref: the link under the pointer); the engine then
// goes on with the click.
wxDECLARE_EVENT(WEB_EVT_LEFT_DOWN, WebEvent);
// Context menu request (GetHit: what lies under the pointer); the engine's own
// menu is never shown.
wxDECLARE_EVENT(WEB_EVT_CONTEXT_MENU, WebEvent);
// Download start (URL, suggested file name, MIME type; answer action,
// target path and listener).
wxDECLARE_EVENT(WEB_EVT_INIT_DOWNLOAD, WebEvent);
// Should the control show this content itself (URL, content type; answer
// SetShouldHandle, or skip to let the engine decide).
wxDECLARE_EVENT(WEB_EVT_SHOULD_HANDLE_CONTENT, WebEvent);
// A DOM event notification; the engine layer never sends it, handlers may bind it.
wxDECLARE_EVENT(WEB_EVT_DOM_EVENT, WebEvent);

typedef void (wxEvtHandler::*WebEventFunction)(WebEvent&);
#define WebEventHandler(func) wxEVENT_HANDLER_CAST(WebEventFunction, func)
#define EVT_WEB_LOCATION_CHANGE(id, fn) wx__DECLARE_EVT1(WEB_EVT_LOCATION_CHANGE, id, WebEventHandler(fn))
#define EVT_WEB_DOM_CONTENT_LOADED(id, fn) \
  wx__DECLARE_EVT1(WEB_EVT_DOM_CONTENT_LOADED, id, WebEventHandler(fn))
#define EVT_WEB_TITLE_CHANGE(id, fn) wx__DECLARE_EVT1(WEB_EVT_TITLE_CHANGE, id, WebEventHandler(fn))
#define EVT_WEB_FAVICON(id, fn) wx__DECLARE_EVT1(WEB_EVT_FAVICON, id, WebEventHandler(fn))
#define EVT_WEB_STATUS_TEXT(id, fn) wx__DECLARE_EVT1(WEB_EVT_STATUS_TEXT, id, WebEventHandler(fn))
#define EVT_WEB_LEFT_DOWN(id, fn) wx__DECLARE_EVT1(WEB_EVT_LEFT_DOWN, id, WebEventHandler(fn))
#define EVT_WEB_CONTEXT_MENU(id, fn) wx__DECLARE_EVT1(WEB_EVT_CONTEXT_MENU, id, WebEventHandler(fn))
#define EVT_WEB_INIT_DOWNLOAD(id, fn) wx__DECLARE_EVT1(WEB_EVT_INIT_DOWNLOAD, id, WebEventHandler(fn))
#define EVT_WEB_SHOULD_HANDLE_CONTENT(id, fn) \
  wx__DECLARE_EVT1(WEB_EVT_SHOULD_HANDLE_CONTENT, id, WebEventHandler(fn))
#define EVT_WEB_DOM_EVENT(id, fn) wx__DECLARE_EVT1(WEB_EVT_DOM_EVENT, id, WebEventHandler(fn))
