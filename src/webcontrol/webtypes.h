#pragma once
// Small value types of the browser control: post data, find flags, download
// choices and the download-progress listener.
#include <cstdint>
#include <string>
#include <wx/string.h>

// A request body with its MIME content type, both byte strings.
struct PostData {
  std::string body;
  std::string contentType;
};

// Flags of WebControl::OpenURI.
enum WebLoadFlags {
  // The load is one the program's own page script would make: it carries the
  // page-script token (core/pagetoken.h), for a page of the program's server
  // that acts when it is loaded (the tip of the day advances a setting). Any
  // other address gets no token.
  WEB_LOAD_WITH_PAGE_TOKEN = 1,
};

// Flags of WebControl::Find.
enum WebFindFlags {
  WEB_FIND_BACKWARDS = 2,
  WEB_FIND_WRAP = 4,
  WEB_FIND_WHOLE_WORD = 8,
  WEB_FIND_MATCH_CASE = 16,
  WEB_FIND_SEARCH_FRAMES = 32,
};

// What the download-start handler decides.
enum WebDownloadAction {
  WEB_DOWNLOAD_UNDECIDED = 0,
  WEB_DOWNLOAD_SAVE_TO_PATH = 3,
  WEB_DOWNLOAD_CANCEL = 4,
};

class WebDownload;

// The listener a download reports to, on the main thread: start once, then
// progress repeatedly (asking isCancelled after each report and stopping the
// transfer when it says so), then finished, or failed when it fails without
// having been cancelled. Destroying a listener detaches it from its download:
// nothing is reported to it afterwards, and the transfer goes on. A listener
// the download owns (WebEvent::AdoptDownloadListener) is deleted by it once
// the engine is done with the download.
class WebProgressListener {
 public:
  virtual ~WebProgressListener();
  virtual void onStart(const wxString& url, const wxString& targetPath) {}
  // Marks the listener cancelled and stops the transfer from the main loop
  // soon after, without waiting for the next progress report.
  virtual void cancel();
  virtual bool isCancelled() const { return cancelled; }
  virtual void onFinished() {}
  virtual void onFailed(const wxString& message) {}
  // Bytes so far and total bytes; total is -1 when the server gives no length.
  virtual void onProgress(int64_t soFar, int64_t total) {}

 protected:
  bool cancelled = false;

 private:
  friend class WebDownload;
  WebDownload* download = nullptr;
};
