#pragma once
// The embedded browser control: wxWebView on WebKitGTK 4.0 (reached through
// GetNativeBackend where wxWebView has no call), offering the operations and
// notifications the page view and the browser windows use (iwebcontrol.h,
// webevents.h). Main thread only.
//
// Notifications are sent to the control's own event handler with its window
// id, so they reach the parents' event tables. One that arrives while a
// synchronous script is waiting is queued and sent after that script has
// returned, in order; download and content-type queries, which the engine
// needs answered, are always sent at once.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <wx/panel.h>
#include "webcontrol/iwebcontrol.h"
#include "webcontrol/webengine.h"
#include "webcontrol/webevents.h"
#include "webcontrol/model/jsonvalue.h"

class wxWebView;
class wxWebViewEvent;
class WebDomBridge;
typedef struct _WebKitWebView WebKitWebView;

class WebControl : public wxPanel, public IWebControl {
 public:
  // The control starts on "about:blank".
  WebControl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
  ~WebControl() override;

  // Engine start-up and preferences (see WebEngine).
  static void SetProfilePath(const wxString& folder) { WebEngine::SetProfilePath(folder); }
  static void AddPluginPath(const wxString& folder) { WebEngine::AddPluginPath(folder); }
  static bool InitEngine(const wxString& folder) {
    bool running = WebEngine::InitEngine(folder);
    WebEngine::warmUp();
    return running;
  }
  static void SetBoolPref(const char* name, bool value) { WebEngine::SetBoolPref(name, value); }
  static void SetIntPref(const char* name, int value) { WebEngine::SetIntPref(name, value); }
  static void SetStringPref(const char* name, const wxString& value) {
    WebEngine::SetStringPref(name, value);
  }
  // How OpenURI loads a page with post data (WebKitGTK cannot load with a
  // request body): without a hook, an address of the page server
  // (serverBaseUrl) gets its body and content type ("application/octet-stream"
  // when empty) through the parked-post store, and the server answers the
  // load as that POST; any other address fails. A hook replaces that rule:
  // it keeps the body where the page's server finds it and gives the address
  // to load by GET, or an empty one, which fails.
  static void SetPostHook(PostHook hook) { WebEngine::SetPostHook(std::move(hook)); }

  wxWindow* GetWindow() override { return this; }
  bool OpenURI(const wxString& uri, unsigned flags = 0, const PostData* post = nullptr) override;
  wxString GetCurrentURI() const override;
  bool IsContentLoaded() const override { return contentLoaded; }
  void GoBack() override;
  void GoForward() override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  void Reload() override;
  void Stop() override;
  wxString GetTitle() const override;

  bool Find(const wxString& text, unsigned flags) override;
  double GetTextZoom() const override;
  bool SetTextZoom(double factor) override;

  void SetPageSettings(double width, double height, double left, double right, double top,
                       double bottom) override;
  void Print(bool silent) override;
  bool PrintToFile(const wxString& path) override;

  bool CanCopySelection() const override;
  bool CanCutSelection() const override;
  bool CanPaste() const override;
  bool CanCopyLinkLocation() const override { return !menuHit.linkUri.empty(); }
  bool CanCopyImageLocation() const override { return !menuHit.imageUri.empty(); }
  bool CanCopyImageContents() const override { return !menuHit.imageUri.empty(); }
  void CopySelection() override;
  void CutSelection() override;
  void Paste() override;
  void SelectAll() override;
  void CopyLinkLocation() override;
  void CopyImageLocation() override;
  bool CopyImageContents() override;
  wxImage GetImageContents() override;

  void ClearCache() override;
  wxImage GetFavIcon() const override;
  void ViewSource() override;
  wxImage TakeSnapshot() override;

  DomDocument GetDOMDocument() override;
  PageCallResult CallPage(const PageCall& call) override;
  ArticleResult TakeArticle(const ArticleCall& call) override;
  ScriptResult RunScript(const wxString& script, int timeoutMs = 5000) override;
  std::optional<bool> KnownPageChange() const override;
  void WhenPageDrawn(std::function<void()> done) override;

  // The WebKit view inside (wxWebView::GetNativeBackend).
  WebKitWebView* nativeView() const { return view; }
  bool SetCursor(const wxCursor& cursor) override;
  void SetFocus() override;

  // For the engine layer: the control that shows a WebKit view, or null.
  static WebControl* forView(WebKitWebView* view);
  // Sends a notification now, even while a script waits.
  void deliverNow(WebEvent& event);
  // Runs a helper call (pagehelper.h) and parses its JSON answer; false on failure.
  bool helper(const std::string& call, JsonValue& out, int timeoutMs = 5000);
  // A helper call whose answer is a string, taken as it is (no JSON).
  bool helperText(const std::string& call, std::string& out, int timeoutMs = 5000);
  uint64_t generation() const { return pageGeneration; }

 private:
  friend struct WebControlSignals;
  void connectSignals();
  // Waits until the control's first page (about:blank) has finished.
  void settleFirstLoad();
  // Loads the address with the page-script token in its request header.
  void loadWithPageToken(const wxString& uri);
  void deliver(WebEvent& event);
  void flushQueue();
  void onNewWindow(wxWebViewEvent& event);
  void onLoadChanged(int loadEvent);
  // The view drew: the callers of WhenPageDrawn waiting for this draw go on.
  void onDrawn();
  // Asks for a draw of the view for those waiting, or runs them at once
  // when the view is not on the screen.
  void drawForWaiting();
  void runDrawnWaits();
  void onUriChanged();
  // The address and title a document tells as its DOM content has loaded.
  struct DocumentTitle {
    wxString href, title;
  };
  void onDomLoaded(const DocumentTitle* own);
  void onPageChange(bool first, bool changed, const wxString& uri);
  void onTitleChanged();
  void reportTitle(const wxString& title, const wxString& address);
  void onFaviconChanged();
  void onMouseTarget(const WebHitInfo& hit);
  void onLeftDown();
  void onContextMenu(const WebHitInfo& hit);
  bool onResponsePolicy(void* decision);
  // Acts on a key of the editor that the engine lacks; true when it did.
  bool onEditorKey(unsigned keyval, unsigned state);
  bool editorState(int which) const;
  void putTextOnClipboard(const wxString& text);

  wxWebView* webView = nullptr;
  WebKitWebView* view = nullptr;
  std::shared_ptr<WebDomBridge> dom;
  bool contentLoaded = true;
  bool loading = false;
  bool provisional = false;  // a load has started and not yet committed
  // The title last told for the shown document; none yet after its commit.
  std::optional<wxString> reportedTitle;
  bool domLoadedSent = true;
  bool selectionIsRange = false;  // as the page last told (see the document start script)
  uint64_t pageGeneration = 1;
  // The page's change flag as its document start script tells it, valid
  // while no input has reached the page since `atInput` (see KnownPageChange).
  struct PageChange {
    bool known = false;
    bool changed = false;
    uint64_t atInput = 0;
  } change;
  uint64_t inputCount = 0;  // key presses, button presses, drops, cut and paste
  wxString lastLocation;
  WebHitInfo hoverHit;
  WebHitInfo menuHit;
  struct PageSettings {
    bool set = false;
    double width = 8.27, height = 11.69, left = 0.5, right = 0.5, top = 0.5, bottom = 0.5;
  } page;
  std::deque<WebEvent> queued;
  bool flushPosted = false;
  std::vector<std::function<void()>> drawnWaits;  // see WhenPageDrawn
  bool drawDue = false;                           // the next draw ends the waits
  // During the first "about:blank" load, which reports nothing. Loads,
  // scripts, printing and snapshots wait for it to end (settleFirstLoad).
  bool quiet = true;
};
