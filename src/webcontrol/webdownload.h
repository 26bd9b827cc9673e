#pragma once
// One download of the engine, from its start to its end: asks the control of
// its view what to do (WEB_EVT_INIT_DOWNLOAD), saves to the chosen path and
// reports to the chosen listener. Deletes itself when the engine is done.
#include <functional>
#include <memory>
#include <glib.h>
#include <wx/string.h>

typedef struct _WebKitDownload WebKitDownload;
class WebProgressListener;

class WebDownload {
 public:
  // Takes charge of a download the engine has just started.
  static void attach(WebKitDownload* download);
  // Starts a download of uri that the program uses itself: saved to path
  // without asking anybody; done(true) after success, done(false) otherwise.
  static void fetchTo(const wxString& uri, const wxString& path, std::function<void(bool)> done);

  // Called by a listener that is being destroyed.
  void detach(WebProgressListener* listener);
  // Called by a listener that was cancelled: the transfer is cancelled from
  // the main loop (never inside the listener's own call).
  void cancelSoon();

 private:
  explicit WebDownload(WebKitDownload* download);
  ~WebDownload();
  bool decideDestination(const wxString& suggested);
  void onReceivedData();
  void onFailed(int code, const wxString& message);
  void onFinished();
  // Cancels the transfer once: the engine may still report data after a
  // cancel, and a second cancel of the same download can crash it.
  void stop();

  static gboolean cbDecideDestination(WebKitDownload*, gchar* suggested, gpointer self);
  static void cbReceivedData(WebKitDownload*, guint64, gpointer self);
  static void cbFailed(WebKitDownload*, GError* error, gpointer self);
  static void cbFinished(WebKitDownload*, gpointer self);
  static gboolean cbCancel(gpointer self);

  WebKitDownload* download;
  WebProgressListener* listener = nullptr;
  std::shared_ptr<WebProgressListener> ownedListener;  // set when the download owns it
  guint cancelSource = 0;                              // the pending cancelSoon
  std::function<void(bool)> internalDone;              // set for the program's own downloads
  wxString internalPath;
  bool failed = false;
  bool stopped = false;  // stop() has cancelled the transfer
};
