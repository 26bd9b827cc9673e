/*
 * Follows a WebKit download through its signals for destination, data, failure and end. A download
 * begun by fetchTo() carries an InternalRequest on its GObject and goes straight to the given
 * path; for others an event asks the view's control, which may name a path and a listener.
 * Listener and download point at each other, and whichever dies first clears the other's pointer.
 * Both ways end in onFinished(), which deletes the object, so nothing may use it afterwards.
 */
#include "webcontrol/webdownload.h"

#include <webkit2/webkit2.h>
#include <wx/filename.h>
#include <wx/log.h>
#include "webcontrol/webcontrol.h"
#include "webcontrol/webengine.h"
#include "webcontrol/webtypes.h"

namespace {

// A download the program starts itself, waiting for the engine's start signal.
struct InternalRequest {
  wxString path;
  std::function<void(bool)> done;
};

const char* const internalKey = "quenvel-internal-download";

void freeInternal(gpointer data) { delete static_cast<InternalRequest*>(data); }

wxString fileUri(const wxString& path) {
  gchar* uri = g_filename_to_uri(path.utf8_str(), nullptr, nullptr);
  wxString result = uri ? wxString::FromUTF8(uri) : wxString();
  g_free(uri);
  return result;
}

}  // namespace

WebProgressListener::~WebProgressListener() {
  if (download) download->detach(this);
}

// The flag is set at once, the transfer stops later from the main loop; with no download attached
// only the flag is set.
void WebProgressListener::cancel() {
  cancelled = true;
  if (download) download->cancelSoon();
}

void WebDownload::attach(WebKitDownload* download) {
  WebDownload* self = new WebDownload(download);
  // Stealing takes the request off without running freeInternal, so it must be deleted here; one
  // that is never stolen is freed with the download.
  if (auto* request = static_cast<InternalRequest*>(g_object_steal_data(G_OBJECT(download), internalKey))) {
    self->internalPath = request->path;
    self->internalDone = std::move(request->done);
    delete request;
  }
}

// path must be absolute, as it is not converted here, and done must hold a function, since
// decideDestination() and onFinished() know the program's own downloads by it.
void WebDownload::fetchTo(const wxString& uri, const wxString& path, std::function<void(bool)> done) {
  WebKitDownload* download = webkit_web_context_download_uri(WebEngine::context(), uri.utf8_str());
  // The engine announces the download from its main loop, after this call.
  g_object_set_data_full(G_OBJECT(download), internalKey, new InternalRequest{path, std::move(done)},
                         freeInternal);
  g_object_unref(download);
}

WebDownload::WebDownload(WebKitDownload* download) : download(WEBKIT_DOWNLOAD(g_object_ref(download))) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(cbDecideDestination), this);
  g_signal_connect(download, "received-data", G_CALLBACK(cbReceivedData), this);
  g_signal_connect(download, "failed", G_CALLBACK(cbFailed), this);
  g_signal_connect(download, "finished", G_CALLBACK(cbFinished), this);
}

WebDownload::~WebDownload() {
  if (cancelSource) g_source_remove(cancelSource);
  // The back pointer goes before the owned listener is released: its destructor would otherwise
  // call detach() on this half-destroyed object.
  if (listener) listener->download = nullptr;
  listener = nullptr;
  ownedListener.reset();
  g_signal_handlers_disconnect_by_data(download, this);
  g_object_unref(download);
}

void WebDownload::detach(WebProgressListener* gone) {
  if (listener == gone) listener = nullptr;
}

void WebDownload::cancelSoon() {
  if (!cancelSource) cancelSource = g_idle_add(cbCancel, this);
}

gboolean WebDownload::cbCancel(gpointer self) {
  auto* download = static_cast<WebDownload*>(self);
  // Cleared before stop(), because this source ends with the return below and the destructor must
  // not remove it a second time.
  download->cancelSource = 0;
  // May report the end at once, which deletes the WebDownload.
  download->stop();
  return G_SOURCE_REMOVE;
}

void WebDownload::stop() {
  if (stopped) return;
  stopped = true;
  webkit_download_cancel(download);
}

bool WebDownload::decideDestination(const wxString& suggested) {
  // Picks up the request if attach() ran before fetchTo() had set it.
  if (auto* request = static_cast<InternalRequest*>(g_object_steal_data(G_OBJECT(download), internalKey))) {
    internalPath = request->path;
    internalDone = std::move(request->done);
    delete request;
  }
  if (internalDone) {
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, fileUri(internalPath).utf8_str());
    return true;
  }
  WebControl* control = WebControl::forView(webkit_download_get_web_view(download));
  WebKitURIResponse* response = webkit_download_get_response(download);
  WebEvent event(WEB_EVT_INIT_DOWNLOAD, control ? control->GetId() : wxID_ANY);
  event.SetURL(wxString::FromUTF8(webkit_uri_request_get_uri(webkit_download_get_request(download))));
  event.SetFilename(suggested);
  if (response && webkit_uri_response_get_mime_type(response))
    event.SetContentType(wxString::FromUTF8(webkit_uri_response_get_mime_type(response)));
  if (control) control->deliverNow(event);
  // Without a control nobody has handled the event, and it is judged as it was built. A refusal
  // still returns true, as the signal has been dealt with.
  if (event.GetDownloadAction() != WEB_DOWNLOAD_SAVE_TO_PATH || event.GetDownloadTarget().empty()) {
    stop();
    return true;
  }
  wxString path = wxFileName(event.GetDownloadTarget()).GetAbsolutePath();
  webkit_download_set_allow_overwrite(download, TRUE);  // the save dialog has asked
  webkit_download_set_destination(download, fileUri(path).utf8_str());
  listener = event.GetDownloadListener();
  ownedListener = event.GetOwnedDownloadListener();
  if (listener) {
    // Linked before onStart(), so that a cancel() made inside it already reaches cancelSoon().
    listener->download = this;
    listener->onStart(event.GetURL(), path);
  }
  return true;
}

void WebDownload::onReceivedData() {
  if (!listener) return;
  int64_t soFar = static_cast<int64_t>(webkit_download_get_received_data_length(download));
  WebKitURIResponse* response = webkit_download_get_response(download);
  guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  // A length of 0 means the total is unknown: 4096 bytes received are then reported as (4096, -1).
  listener->onProgress(soFar, length ? static_cast<int64_t>(length) : -1);
  // listener is tested again because onProgress() may have destroyed it, and detach() then sets it
  // to null.
  if (listener && listener->isCancelled()) stop();
}

void WebDownload::onFailed(int code, const wxString& message) {
  // Set for a cancel too, so that onFinished() does not report success; only the listener's
  // message is held back then.
  failed = true;
  if (listener && code != WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER && !listener->isCancelled())
    listener->onFailed(message);
}

void WebDownload::onFinished() {
  if (internalDone) {
    // Moved to a local, as the member dies with the object; done runs last and touches nothing of
    // it.
    std::function<void(bool)> done = std::move(internalDone);
    bool ok = !failed;
    delete this;
    done(ok);
    return;
  }
  if (listener && !failed) listener->onFinished();
  delete this;
}

gboolean WebDownload::cbDecideDestination(WebKitDownload*, gchar* suggested, gpointer self) {
  return static_cast<WebDownload*>(self)->decideDestination(wxString::FromUTF8(suggested ? suggested : ""));
}

void WebDownload::cbReceivedData(WebKitDownload*, guint64, gpointer self) {
  static_cast<WebDownload*>(self)->onReceivedData();
}

void WebDownload::cbFailed(WebKitDownload*, GError* error, gpointer self) {
  static_cast<WebDownload*>(self)->onFailed(error ? error->code : -1,
                                            error ? wxString::FromUTF8(error->message) : wxString());
}

void WebDownload::cbFinished(WebKitDownload*, gpointer self) {
  static_cast<WebDownload*>(self)->onFinished();
}
