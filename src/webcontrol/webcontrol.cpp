#include "webcontrol/webcontrol.h"

#include <webkit2/webkit2.h>
#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/webview.h>
#include "core/pagetoken.h"
#include "core/parkedpost.h"
#include "core/urlutil.h"
#include "webcontrol/pagehelper.h"
#include "webcontrol/scriptrunner.h"
#include "webcontrol/webdombridge.h"
#include "webcontrol/model/addressfixup.h"

namespace {

std::map<WebKitWebView*, WebControl*>& registry() {
  static std::map<WebKitWebView*, WebControl*> controls;
  return controls;
}

const char* const domLoadedHandler = "quenvelDomLoaded";
const char* const selectionHandler = "quenvelSelection";
const char* const changeHandler = "quenvelChange";

// Runs in the control's world at the start of every top-level document: the
// helper and the start script, which posts to the three handlers above.
std::string documentStartScript() { return pageHelperSource() + documentStartSource(); }

WebHitInfo hitInfo(WebKitHitTestResult* hit) {
  WebHitInfo info;
  if (!hit) return info;
  if (webkit_hit_test_result_context_is_link(hit))
    info.linkUri = wxString::FromUTF8(webkit_hit_test_result_get_link_uri(hit));
  if (webkit_hit_test_result_context_is_image(hit))
    info.imageUri = wxString::FromUTF8(webkit_hit_test_result_get_image_uri(hit));
  info.inSelection = webkit_hit_test_result_context_is_selection(hit);
  info.editable = webkit_hit_test_result_context_is_editable(hit);
  return info;
}

// WebKitGTK cannot load with a request body: the page server's pages get
// theirs through the parked-post store (core/parkedpost.h); any other
// server cannot be sent one (empty result).
wxString parkForPageServer(const wxString& uri, const PostData& post) {
  if (serverBaseUrl.empty() || !uri.StartsWith(serverBaseUrl)) return wxString();
  return parkPostBody(uri, post.body,
                      post.contentType.empty() ? "application/octet-stream" : post.contentType);
}

// The response's "Content-Disposition" says "attachment".
bool isAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (!headers) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

}  // namespace

// The GLib signal handlers of a control's view, with access to its privates.
struct WebControlSignals {
  static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    static_cast<WebControl*>(self)->onLoadChanged(event);
  }
  static gboolean drawn(GtkWidget*, cairo_t*, gpointer self) {
    static_cast<WebControl*>(self)->onDrawn();
    return FALSE;
  }
  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self) {
    static_cast<WebControl*>(self)->contentLoaded = true;
    return FALSE;
  }
  static void uriChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<WebControl*>(self)->onUriChanged();
  }
  static void titleChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<WebControl*>(self)->onTitleChanged();
  }
  static void faviconChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<WebControl*>(self)->onFaviconChanged();
  }
  static void domLoaded(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    // [href, title] of the document whose DOM content has loaded.
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_array(value)) return;
    auto text = [value](guint i) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, i);
      char* chars = jsc_value_to_string(item);
      wxString out = wxString::FromUTF8(chars ? chars : "");
      g_free(chars);
      g_object_unref(item);
      return out;
    };
    const WebControl::DocumentTitle own{text(0), text(1)};
    static_cast<WebControl*>(self)->onDomLoaded(&own);
  }
  static void selection(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    static_cast<WebControl*>(self)->selectionIsRange = value && jsc_value_to_boolean(value);
  }
  static void change(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_array(value)) return;
    auto item = [value](guint i) { return jsc_value_object_get_property_at_index(value, i); };
    JSCValue* first = item(0);
    JSCValue* changed = item(1);
    JSCValue* href = item(2);
    char* uri = jsc_value_to_string(href);
    static_cast<WebControl*>(self)->onPageChange(jsc_value_to_boolean(first), jsc_value_to_boolean(changed),
                                                 wxString::FromUTF8(uri ? uri : ""));
    g_free(uri);
    g_object_unref(first);
    g_object_unref(changed);
    g_object_unref(href);
  }
  // Input that may change the page reaches it later than the program can
  // ask: until a script's answer tells again, the change flag is not known.
  static gboolean input(GtkWidget*, GdkEvent*, gpointer self) {
    ++static_cast<WebControl*>(self)->inputCount;
    return FALSE;
  }
  // The editor's keys the engine lacks, taken before it sees them (webcontrol_keys.cpp).
  static gboolean editorKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    return static_cast<WebControl*>(self)->onEditorKey(event->keyval, event->state);
  }
  static gboolean dropped(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) {
    ++static_cast<WebControl*>(self)->inputCount;
    return FALSE;
  }
  static void mouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
    static_cast<WebControl*>(self)->onMouseTarget(hitInfo(hit));
  }
  static gboolean buttonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->type == GDK_BUTTON_PRESS && event->button == 1) static_cast<WebControl*>(self)->onLeftDown();
    return FALSE;  // the engine goes on with the click
  }
  // The toolkit learns of the focus of the engine's view as the web view's own.
  static gboolean focusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
    if (wxWindow* web = static_cast<WebControl*>(self)->webView) web->GTKHandleFocusIn();
    return FALSE;  // the engine goes on with it
  }
  static gboolean focusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
    if (wxWindow* web = static_cast<WebControl*>(self)->webView) web->GTKHandleFocusOut();
    return FALSE;
  }
  static gboolean contextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                              gpointer self) {
    static_cast<WebControl*>(self)->onContextMenu(hitInfo(hit));
    return TRUE;  // the engine's own menu is never shown
  }
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    return static_cast<WebControl*>(self)->onResponsePolicy(decision);
  }
  static void afterOutermostScript() {
    for (auto& entry : registry()) {
      WebControl* control = entry.second;
      if (!control->queued.empty() && !control->flushPosted) {
        control->flushPosted = true;
        control->CallAfter(&WebControl::flushQueue);
      }
    }
  }
};

WebControl::WebControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL),
      dom(std::make_shared<WebDomBridge>(this)) {
  WebEngine::InitEngine();
  ScriptRunner::setAfterOutermost(&WebControlSignals::afterOutermostScript);
  webView = wxWebView::New(this, wxID_ANY, "about:blank");
  view = static_cast<WebKitWebView*>(webView->GetNativeBackend());
  if (webkit_web_view_get_context(view) != WebEngine::context())
    wxLogMessage("WebControl: the view is not in the engine's context; the profile folder is not used");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(webView, 1, wxEXPAND);
  SetSizer(sizer);
  webView->EnableContextMenu(true);
  webView->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WebControl::onNewWindow, this);
  registry()[view] = this;
  connectSignals();
  // The control starts on "about:blank", a page that reports nothing. Its
  // load runs on its own: the first control's waits for the page process to
  // start, and the window around it is built, shown and drawn meanwhile.
  // Whatever then acts on the page lets that load finish first.
}

void WebControl::settleFirstLoad() {
  if (!quiet) return;
  // The bound is only for an engine that never answers: on a loaded machine
  // the first load takes seconds, and its notifications must not arrive
  // after the caller's own load has begun.
  ScriptRunner::waitUntil([this] { return !quiet; }, 60000);
  quiet = false;
}

WebControl::~WebControl() {
  registry().erase(view);
  dom->detach();
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
}

void WebControl::connectSignals() {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  std::string startScript = documentStartScript();
  WebKitUserScript* script = webkit_user_script_new_for_world(
      startScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      ScriptRunner::world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_in_world(content, domLoadedHandler,
                                                                       ScriptRunner::world);
  std::string signal = std::string("script-message-received::") + domLoadedHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(WebControlSignals::domLoaded), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, selectionHandler,
                                                                       ScriptRunner::world);
  signal = std::string("script-message-received::") + selectionHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(WebControlSignals::selection), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, changeHandler,
                                                                       ScriptRunner::world);
  signal = std::string("script-message-received::") + changeHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(WebControlSignals::change), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(WebControlSignals::input), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(WebControlSignals::editorKey), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(WebControlSignals::input), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(WebControlSignals::dropped), this);

  g_signal_connect(view, "load-changed", G_CALLBACK(WebControlSignals::loadChanged), this);
  g_signal_connect_after(view, "draw", G_CALLBACK(WebControlSignals::drawn), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(WebControlSignals::loadFailed), this);
  g_signal_connect(view, "notify::uri", G_CALLBACK(WebControlSignals::uriChanged), this);
  g_signal_connect(view, "notify::title", G_CALLBACK(WebControlSignals::titleChanged), this);
  g_signal_connect(view, "notify::favicon", G_CALLBACK(WebControlSignals::faviconChanged), this);
  g_signal_connect(view, "mouse-target-changed", G_CALLBACK(WebControlSignals::mouseTarget), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(WebControlSignals::buttonPress), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(WebControlSignals::contextMenu), this);
  g_signal_connect(view, "decide-policy", G_CALLBACK(WebControlSignals::decidePolicy), this);
  // The toolkit's web view watches the focus of the scrolled window around
  // the engine's view; the engine's view is the one that takes the keys.
  g_signal_connect(view, "focus-in-event", G_CALLBACK(WebControlSignals::focusIn), this);
  g_signal_connect(view, "focus-out-event", G_CALLBACK(WebControlSignals::focusOut), this);
}

WebControl* WebControl::forView(WebKitWebView* view) {
  auto it = registry().find(view);
  return it == registry().end() ? nullptr : it->second;
}

// ---- notifications ----

void WebControl::deliverNow(WebEvent& event) {
  event.SetEventObject(this);
  event.SetId(GetId());
  HandleWindowEvent(event);
}

void WebControl::deliver(WebEvent& event) {
  if (quiet) return;
  if (ScriptRunner::depth() > 0 || !queued.empty()) {
    queued.push_back(event);
    if (ScriptRunner::depth() == 0 && !flushPosted) {
      flushPosted = true;
      CallAfter(&WebControl::flushQueue);
    }
    return;
  }
  deliverNow(event);
}

void WebControl::flushQueue() {
  flushPosted = false;
  while (!queued.empty() && ScriptRunner::depth() == 0) {
    WebEvent event = queued.front();
    queued.pop_front();
    deliverNow(event);
  }
}

void WebControl::WhenPageDrawn(std::function<void()> done) {
  drawnWaits.push_back(std::move(done));
  if (!loading) drawForWaiting();  // the shown page is drawn at the next frame
}

void WebControl::drawForWaiting() {
  if (!gtk_widget_is_drawable(GTK_WIDGET(view))) {
    // A view off the screen (a tab behind another) draws nothing.
    CallAfter(&WebControl::runDrawnWaits);
    return;
  }
  // Even a page that changed nothing on the screen gets its draw.
  drawDue = true;
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

void WebControl::onDrawn() {
  if (!drawDue) return;
  drawDue = false;
  // After the frame that showed the page: what the waits change is drawn in the next.
  CallAfter(&WebControl::runDrawnWaits);
}

void WebControl::runDrawnWaits() {
  std::vector<std::function<void()>> waits;
  waits.swap(drawnWaits);
  for (auto& done : waits) done();
}

void WebControl::onLoadChanged(int loadEvent) {
  if (loadEvent == WEBKIT_LOAD_FINISHED && !drawnWaits.empty()) drawForWaiting();
  if (quiet) {
    if (loadEvent == WEBKIT_LOAD_FINISHED) quiet = false;
    return;
  }
  switch (loadEvent) {
    case WEBKIT_LOAD_STARTED:
      loading = true;
      provisional = true;
      contentLoaded = false;
      change = PageChange{false, false, inputCount};
      break;
    case WEBKIT_LOAD_COMMITTED: {
      ++pageGeneration;
      provisional = false;
      domLoadedSent = false;
      selectionIsRange = false;  // a new document has nothing selected yet
      reportedTitle.reset();
      lastLocation = GetCurrentURI();
      WebEvent event(WEB_EVT_LOCATION_CHANGE);
      event.SetString(lastLocation);
      deliver(event);
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      loading = false;
      provisional = false;
      if (!domLoadedSent)
        onDomLoaded(nullptr);  // documents without DOMContentLoaded (images, text, error pages)
      contentLoaded = true;
      break;
    default: break;
  }
}

void WebControl::onUriChanged() {
  // A new load changes the address too; only an address that changes
  // without a load (an anchor, history.pushState) is a location change of
  // its own. Decided once the engine has said whether a load follows.
  CallAfter([this] {
    wxString uri = GetCurrentURI();
    if (webkit_web_view_is_loading(view) || uri == lastLocation || uri.empty()) return;
    lastLocation = uri;
    WebEvent event(WEB_EVT_LOCATION_CHANGE);
    event.SetString(uri);
    deliver(event);
  });
}

void WebControl::onDomLoaded(const DocumentTitle* own) {
  if (domLoadedSent) return;
  domLoadedSent = true;
  contentLoaded = true;
  WebEvent event(WEB_EVT_DOM_CONTENT_LOADED);
  deliver(event);
  // Every document tells its title with its load, an empty one when it has
  // none; a document that does not report its load has the engine's.
  if (own)
    reportTitle(own->title, own->href);
  else
    reportTitle(GetTitle(), lastLocation);
}

// The first report of a document makes the flag known, later ones follow it;
// a report of another document (one that was replaced) changes nothing.
void WebControl::onPageChange(bool first, bool changed, const wxString& uri) {
  if (uri != GetCurrentURI() || (!first && !change.known)) return;
  change.known = true;
  change.changed = changed;
}

std::optional<bool> WebControl::KnownPageChange() const {
  if (!change.known || change.atInput != inputCount) return std::nullopt;
  return change.changed;
}

void WebControl::onTitleChanged() {
  const wxString title = GetTitle();
  // Until a new load commits, the engine still shows the last document, and
  // a title it tells then is that document's. The empty title it tells as
  // the new document commits is no title of either: the new document tells
  // its own with its load.
  if (provisional && title.empty()) return;
  reportTitle(title, lastLocation);
}

void WebControl::reportTitle(const wxString& title, const wxString& address) {
  if (reportedTitle && *reportedTitle == title) return;  // the document told it already
  reportedTitle = title;
  WebEvent event(WEB_EVT_TITLE_CHANGE);
  event.SetString(title);
  event.SetURL(address);
  deliver(event);
}

void WebControl::onFaviconChanged() {
  if (!webkit_web_view_get_favicon(view)) return;
  WebEvent event(WEB_EVT_FAVICON);
  deliver(event);
}

void WebControl::onMouseTarget(const WebHitInfo& hit) {
  bool changed = hit.linkUri != hoverHit.linkUri;
  hoverHit = hit;
  if (!changed) return;
  WebEvent event(WEB_EVT_STATUS_TEXT);
  event.SetString(hit.linkUri);
  event.SetHit(hit);
  deliver(event);
}

void WebControl::onLeftDown() {
  WebEvent event(WEB_EVT_LEFT_DOWN);
  event.SetHit(hoverHit);
  deliverNow(event);  // before the engine follows the link
}

void WebControl::onContextMenu(const WebHitInfo& hit) {
  menuHit = hit;
  // The menu is popped up from the event loop, not inside the engine's signal.
  CallAfter([this, hit] {
    WebEvent event(WEB_EVT_CONTEXT_MENU);
    event.SetHit(hit);
    deliver(event);
  });
}

bool WebControl::onResponsePolicy(void* decisionPointer) {
  auto* decision = WEBKIT_RESPONSE_POLICY_DECISION(decisionPointer);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  WebEvent event(WEB_EVT_SHOULD_HANDLE_CONTENT);
  event.SetURL(wxString::FromUTF8(webkit_uri_response_get_uri(response)));
  const char* mime = webkit_uri_response_get_mime_type(response);
  event.SetContentType(wxString::FromUTF8(mime ? mime : ""));
  deliverNow(event);
  // Left to the engine, a response it cannot show, or one its server sends
  // as an attachment, is a download (WebKitGTK's own default ignores a type
  // it cannot show: the link would do nothing).
  const bool download =
      event.IsAnswered()
          ? !event.GetShouldHandle()
          : isAttachment(response) || !webkit_response_policy_decision_is_mime_type_supported(decision);
  if (!download) return false;
  webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
  return true;
}

void WebControl::onNewWindow(wxWebViewEvent& event) {
  // Links meant for another window open in this control.
  OpenURI(event.GetURL());
}

// ---- loading ----

bool WebControl::OpenURI(const wxString& address, unsigned flags, const PostData* post) {
  // The engine refuses an address without a scheme, which a user means as a file or a site.
  const wxString uri = fixUpAddress(address);
  wxString target = uri;
  if (post) {
    const PostHook& hook = WebEngine::GetPostHook();
    target = hook ? hook(uri, *post) : parkForPageServer(uri, *post);
    if (target.empty()) {
      wxLogMessage("WebControl::OpenURI: cannot send post data to %s", uri);
      return false;
    }
  }
  settleFirstLoad();
  contentLoaded = false;
  change.known = false;  // the engine starts the load later
  if ((flags & WEB_LOAD_WITH_PAGE_TOKEN) && !serverBaseUrl.empty() && target.StartsWith(serverBaseUrl)) {
    loadWithPageToken(target);
    return true;
  }
  webkit_web_view_load_uri(view, target.utf8_str());
  return true;
}

void WebControl::loadWithPageToken(const wxString& uri) {
  WebKitURIRequest* request = webkit_uri_request_new(uri.utf8_str());
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request))
    soup_message_headers_append(headers, std::string(kPageTokenHeader).c_str(), pageScriptToken().c_str());
  webkit_web_view_load_request(view, request);
  g_object_unref(request);
}

wxString WebControl::GetCurrentURI() const {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? wxString::FromUTF8(uri) : wxString("about:blank");
}

wxString WebControl::GetTitle() const {
  const char* title = webkit_web_view_get_title(view);
  return title ? wxString::FromUTF8(title) : wxString();
}

void WebControl::GoBack() {
  settleFirstLoad();
  webkit_web_view_go_back(view);
}

void WebControl::GoForward() {
  settleFirstLoad();
  webkit_web_view_go_forward(view);
}

bool WebControl::CanGoBack() const { return webkit_web_view_can_go_back(view); }

bool WebControl::CanGoForward() const { return webkit_web_view_can_go_forward(view); }

void WebControl::Reload() {
  settleFirstLoad();
  contentLoaded = false;
  webkit_web_view_reload(view);
}

void WebControl::Stop() {
  settleFirstLoad();
  webkit_web_view_stop_loading(view);
}

double WebControl::GetTextZoom() const { return webkit_web_view_get_zoom_level(view); }

bool WebControl::SetTextZoom(double factor) {
  if (factor <= 0) return false;
  webkit_web_view_set_zoom_level(view, factor);
  return true;
}

// ---- clipboard commands ----

bool WebControl::editorState(int which) const {
  WebKitEditorState* state = webkit_web_view_get_editor_state(view);
  if (!state) return false;
  switch (which) {
    case 0: return webkit_editor_state_is_copy_available(state);
    case 1: return webkit_editor_state_is_cut_available(state);
    default: return webkit_editor_state_is_paste_available(state);
  }
}

bool WebControl::CanCopySelection() const { return selectionIsRange && editorState(0); }

bool WebControl::CanCutSelection() const { return editorState(1); }

bool WebControl::CanPaste() const { return editorState(2); }

void WebControl::CopySelection() {
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY);
}

void WebControl::CutSelection() {
  ++inputCount;
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT);
}

void WebControl::SelectAll() {
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
}

void WebControl::putTextOnClipboard(const wxString& text) {
  wxClipboardLocker lock;
  if (!lock) return;
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Flush();
}

void WebControl::CopyLinkLocation() {
  if (!menuHit.linkUri.empty()) putTextOnClipboard(menuHit.linkUri);
}

void WebControl::CopyImageLocation() {
  if (!menuHit.imageUri.empty()) putTextOnClipboard(menuHit.imageUri);
}

void WebControl::ClearCache() { webkit_web_context_clear_cache(webkit_web_view_get_context(view)); }

bool WebControl::SetCursor(const wxCursor& cursor) {
  if (webView) webView->SetCursor(cursor);
  return wxPanel::SetCursor(cursor);
}

void WebControl::SetFocus() {
  if (!webView) {
    wxPanel::SetFocus();
    return;
  }
  // The toolkit would focus the scrolled window it keeps around the engine's
  // view, where typed keys reach no page: the engine's view takes the focus
  // itself, as a click into the page gives it.
  gtk_widget_grab_focus(GTK_WIDGET(view));
}
