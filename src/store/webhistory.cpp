/*
 * Keeps the visited pages in an SQLite table and turns that table into HTML. A visit goes through
 * insert, which adds a row or refreshes its time. The two page builders read rows newest first,
 * pass them one by one to formatRow and give the collected text to expandPage, which fills the
 * template. They share one connection and one mutex. A null connection is a valid state in which
 * the database work is skipped, and the destructor trims the table before it closes the
 * connection.
 */
#include "store/webhistory.h"

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include <wx/datetime.h>
#include <wx/log.h>

#include "core/casefold.h"
#include "core/dateutil.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/strutil.h"
#include "core/template.h"
#include "core/utf8text.h"
#include "store/dbutil.h"
#include "store/sqlstatement.h"

WebHistory* webHistoryStore = nullptr;

namespace {

// __LINE__ expands where the macro is used, so a log record carries the line of the failing call.
#define HISTORY_LOG(function, ...) \
  wxLogger(wxLOG_Message, "WebHistory.cpp", __LINE__, function, wxLOG_COMPONENT).Log(__VA_ARGS__)

// Has no limit clause because search filters the rows itself and can't tell beforehand how many it
// must read.
const char* kSelectNewestFirst = "select url, datetime, title from history order by datetime desc";

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a caller may pass a temporary
// such as encodeUtf8(title). Parameter indexes start at 1.
void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The text is fetched before its length, so that the byte count is that of the UTF-8 form. NULL
// becomes an empty string.
std::string columnBytes(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (!text) return std::string();
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
}

// htmlEscape over UTF-8 bytes.
std::string escapeUtf8(const std::string& text) { return encodeUtf8(htmlEscape(decodeUtf8Lossy(text))); }

// A label is plain text, so "<Newer" has to reach the page as "&lt;Newer".
std::string escapedConstant(const char* key) { return encodeUtf8(htmlEscape(constantText(key))); }

// True for a decimal zero as PropSimple::getInt reads it: blanks, a sign, zeros.
bool isDecimalZero(const wxString& text) {
  size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  // No digit follows the blanks and the sign: "", "  " and "+" are not zeros, while " -00" is one.
  if (k == text.size()) return false;
  for (; k < text.size(); ++k)
    if (text[k] != '0') return false;
  return true;
}

long settingInt(const char* key) { return settingsIni ? settingsIni->getInt(key) : 0; }

}  // namespace

int32_t historyLimit() {
  // An absent or garbled setting must not empty the whole history at exit.
  const wxString text = settingsIni ? settingsIni->get("webHistory") : wxString();
  long rows = settingInt("webHistory");
  // getInt yields 0 both for "0" and for text it can't read, so the text decides: "lots" gives the
  // default, "0" stays 0.
  if (rows == 0 && !isDecimalZero(text)) return kDefaultWebHistoryRows;
  return static_cast<int32_t>(rows);
}

wxString webHistoryTemplatePath() { return dataFolder + "html/webhistory.html"; }

WebHistory::WebHistory(const wxString& path) {
  // Must come before the open, which would otherwise create a missing file first.
  makePrivateFile(path);  // the pages the user visited are the user's own business
  int rc = sqlite3_open_v2(path.utf8_str().data(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK)
    rc = DbUtil::sql_exec(db,
                          "CREATE TABLE IF NOT EXISTS history (url TEXT PRIMARY KEY, datetime TEXT, "
                          "title TEXT, favicon BLOB)");
  if (rc == SQLITE_OK) return;
  HISTORY_LOG("WebHistory", "WebHistory::WebHistory %d", rc);
  // SQLite can hand out a handle even when opening fails, so it is closed here. The null set next
  // is what the other methods test.
  sqlite3_close(db);
  db = nullptr;
}

WebHistory::~WebHistory() {
  if (!db) return;
  // Needs the connection still open. historyLimit reads settingsIni at this moment, so that
  // pointer must be null or still valid when the store is deleted.
  removeExcessive(historyLimit());
  sqlite3_close(db);
}

// Counts the rows of the URL, then inserts or updates within the same transaction. A failing
// statement is only logged and the result is still true.
bool WebHistory::insert(const wxString& url, const wxString& title, const std::string& icon) {
  if (!db) return false;
  std::lock_guard<std::mutex> guard(mutex);
  const std::string urlText = encodeUtf8(url);
  DbUtil::sql_exec(db, "begin transaction");
  // Stays -1 when the count can't be read; then neither branch below runs and nothing is written.
  int count = -1;
  if (SqlStatement stmt(db, "select count(*) from history where url=?"); stmt) {
    bindText(stmt, 1, urlText);
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0);
  }
  if (count == 0) {
    // datetime('now') yields text like "2024-05-10 12:00:00", whose alphabetical order is the
    // order in time. The sorting by datetime relies on that.
    if (SqlStatement stmt(db, "insert into history values (?, datetime('now'), ?, ?)"); stmt) {
      bindText(stmt, 1, urlText);
      bindText(stmt, 2, encodeUtf8(title));
      if (icon.empty())
        sqlite3_bind_null(stmt, 3);
      else
        sqlite3_bind_blob(stmt, 3, icon.data(), static_cast<int>(icon.size()), SQLITE_TRANSIENT);
      int rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE) HISTORY_LOG("insert", "WebHistory::insert %d", rc);
    }
  } else if (count > 0) {
    if (SqlStatement stmt(db, "update history set datetime=datetime('now') where url=?"); stmt) {
      bindText(stmt, 1, urlText);
      int rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE) HISTORY_LOG("insert", "WebHistory::update %d", rc);
    }
  }
  DbUtil::sql_exec(db, "commit");
  return true;
}

// With 130 rows and maxRows 100, the 30 rows with the smallest datetime go. When the count fails,
// n stays 0 and a maxRows of 0 or more deletes nothing.
void WebHistory::removeExcessive(int32_t maxRows) {
  if (!db) return;
  std::lock_guard<std::mutex> guard(mutex);
  DbUtil::sql_exec(db, "begin transaction");
  int64_t n = 0;
  if (SqlStatement stmt(db, "select count(*) from history"); stmt) {
    if (sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int64(stmt, 0);
  }
  // The URLs are gathered first, so that no row is deleted while the select is still stepping
  // through the table.
  std::vector<std::string> oldest;
  if (n > maxRows) {
    if (SqlStatement stmt(db, "select url from history order by datetime asc limit ?"); stmt) {
      sqlite3_bind_int64(stmt, 1, n - maxRows);
      while (sqlite3_step(stmt) == SQLITE_ROW) oldest.push_back(columnBytes(stmt, 0));
    }
  }
  if (!oldest.empty()) {
    if (SqlStatement stmt(db, "delete from history where url=?"); stmt) {
      for (const std::string& url : oldest) {
        bindText(stmt, 1, url);
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
          HISTORY_LOG("removeExcessive", "WebHistory::d'tor %d", rc);
          break;
        }
        // A statement that has been stepped must be reset before the next URL can be bound to it.
        sqlite3_reset(stmt);
      }
    }
  }
  DbUtil::sql_exec(db, "commit");
}

// previousDate carries the last date from row to row, so a caller starts a list with it empty and
// passes the same string throughout. A datetime that can't be parsed gives an empty date and time.
void WebHistory::formatRow(const std::string& url, const std::string& datetime, const std::string& title,
                           std::string& previousDate, std::string& out) {
  wxDateTime when;
  std::string date, time;
  if (parseUtcTimeText(wxString::FromUTF8(datetime.c_str()), when)) {
    date = when.Format("%Y-%m-%d", wxDateTime::Local).ToStdString();
    time = when.Format("%H:%M", wxDateTime::Local).ToStdString();
  }
  if (date != previousDate) {
    out += "<tr><td colspan=\"3\">" + date + "</td></tr>\n";
    previousDate = date;
  }
  // The href value is left open here; both endings appended next begin with its closing quote.
  out += "<tr><td class=\"time\">" + time + "</td><td><br></td><td><a href=\"" + escapeUtf8(url);
  // File links open through the page script (webhistory.js), which finds them by this class.
  out += url.rfind("file:", 0) == 0 ? "\" class=\"linktofile\">" : "\">";
  out += escapeUtf8(title) + "</a></td></tr>\n";
}

// rows and paging are inserted as finished HTML, so callers must have escaped them; searchFor is
// escaped here.
std::string WebHistory::expandPage(int32_t dbid, const wxString& searchFor, const std::string& rows,
                                   const std::string& paging) const {
  TemplateValues values;
  values["title"] = escapedConstant("webhis.Title");
  values["searchbutton"] = escapedConstant("webhis.SchButton");
  values["searchfor"] = encodeUtf8(htmlEscape(searchFor));
  values["dbid"] = std::to_string(dbid);
  values["history"] = rows;
  values["paging"] = paging;
  std::string page;
  expandTemplateFile(webHistoryTemplatePath(), values, page);
  return page;
}

std::string WebHistory::getHistoryHtml(int32_t dbid, int32_t offset, int32_t count) {
  std::string rows, previousDate;
  int32_t found = 0;
  if (db) {
    std::lock_guard<std::mutex> guard(mutex);
    if (SqlStatement stmt(db,
                          "select url, datetime, title from history order by datetime desc limit ? offset ?");
        stmt) {
      sqlite3_bind_int(stmt, 1, count);
      sqlite3_bind_int(stmt, 2, offset);
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        formatRow(columnBytes(stmt, 0), columnBytes(stmt, 1), columnBytes(stmt, 2), previousDate, rows);
        ++found;
      }
      if (rc != SQLITE_DONE) HISTORY_LOG("getHistoryHtml", "WebHistory::getHistoryHtml %d", rc);
    }
  }
  const std::string serial = std::to_string(dbid);
  std::string paging;
  // With offset 5 and count 20 the link goes to 0, not to -15.
  if (offset > 0)
    paging += "<a href=\"/app/webhistory?offset=" + std::to_string(std::max(0, offset - count)) +
              "&dbid=" + serial + "\">" + escapedConstant("webhis.Newer") + "</a>&nbsp;";
  // A full page gets the link without a look at what follows: 25 rows shown with count 25 still
  // link to offset 25.
  if (found == count)
    paging += "<a href=\"/app/webhistory?offset=" + std::to_string(offset + count) + "&dbid=" + serial +
              "\">" + escapedConstant("webhis.Older") + "</a>";
  return expandPage(dbid, wxString(), rows, paging);
}

std::string WebHistory::search(int32_t dbid, const wxString& text) {
  std::string rows, previousDate;
  if (db) {
    std::lock_guard<std::mutex> guard(mutex);
    const long max = settingInt("webHistorySearch");
    // A limit below 1, or a missing one, leaves the statement empty, and the loop below doesn't
    // run.
    SqlStatement stmt = max >= 1 ? SqlStatement(db, kSelectNewestFirst) : SqlStatement();
    long found = 0;
    // Starts as SQLITE_DONE so that a search without a statement logs no error.
    int rc = SQLITE_DONE;
    const Utf8Finder finder(text, false);
    while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const std::string url = columnBytes(stmt, 0), title = columnBytes(stmt, 2);
      if (!finder.contains(title) && !finder.contains(url)) continue;
      // Tested only after a further match was found: three matches with a limit of 2 end in "...",
      // with a limit of 3 they don't.
      if (found == max) {
        // One match more than the list shows: mark that the list goes on.
        rows += "<tr><td colspan=\"3\">...</td></tr>\n";
        break;
      }
      formatRow(url, columnBytes(stmt, 1), title, previousDate, rows);
      ++found;
    }
    // SQLITE_ROW is left over from the break at the limit and is no error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) HISTORY_LOG("search", "WebHistory::search %d", rc);
  }
  return expandPage(dbid, text, rows, std::string());
}
