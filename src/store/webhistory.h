// The web history: every page shown in the browser, one row per URL, in the
// SQLite file "WebHistory.sql" of the data folder, and its HTML page.
//
// On-disk format (SQLite 3, text in UTF-8):
//   history (url TEXT PRIMARY KEY, datetime TEXT, title TEXT, favicon BLOB):
//     datetime is SQLite's datetime('now') (UTC) of the latest visit, title the
//     page title of the first visit, favicon NULL or the bytes of an image file
//     (written with a new row only, never read).
//
// insert runs on the main thread, getHistoryHtml and search on the page
// server's connection threads; each holds the mutex for its database work.
// The destructor trims without the mutex: the owner deletes the store only
// after the server has stopped its connections.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include <wx/string.h>

struct sqlite3;

// The number of rows kept at exit when the setting "webHistory" is missing
// or not a number (the value the installation's "settings.ini" ships).
constexpr int32_t kDefaultWebHistoryRows = 1000;

class WebHistory {
 public:
  // Opens or creates the database at `path`; on failure the store has no
  // connection, records nothing and lists no rows.
  explicit WebHistory(const wxString& path);
  // Trims to historyLimit() and closes.
  ~WebHistory();
  WebHistory(const WebHistory&) = delete;
  WebHistory& operator=(const WebHistory&) = delete;

  // Records a visit: a new URL gets a row with the title and the icon bytes
  // (NULL when empty); a known one only gets the time of now. False only when
  // there is no connection.
  bool insert(const wxString& url, const wxString& title, const std::string& icon = {});
  // Deletes the oldest rows beyond maxRows.
  void removeExcessive(int32_t maxRows);
  // The filled page of rows offset .. offset + count - 1, newest first, with
  // links to newer and older pages; UTF-8 HTML, empty when the template is missing.
  std::string getHistoryHtml(int32_t dbid, int32_t offset, int32_t count);
  // The filled page of the rows (newest first) whose title or URL contains
  // `text` with case folded (foldCase, the same in every locale), at most the
  // setting "webHistorySearch".
  std::string search(int32_t dbid, const wxString& text);
  // Appends the HTML of one row (UTF-8 url, stored UTC datetime, title) to
  // `out`, preceded by a date row when the local date differs from previousDate.
  static void formatRow(const std::string& url, const std::string& datetime, const std::string& title,
                        std::string& previousDate, std::string& out);

  bool isOpen() const { return db != nullptr; }

 private:
  std::string expandPage(int32_t dbid, const wxString& searchFor, const std::string& rows,
                         const std::string& paging) const;

  sqlite3* db = nullptr;
  std::mutex mutex;
};

// Rows kept at exit: the setting "webHistory" of settingsIni, or
// kDefaultWebHistoryRows when it is missing or not a number.
int32_t historyLimit();
// The page template, dataFolder + "html/webhistory.html".
wxString webHistoryTemplatePath();

// The one instance, created at start-up and deleted at exit.
extern WebHistory* webHistoryStore;
