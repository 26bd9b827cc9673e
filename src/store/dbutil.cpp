#include "store/dbutil.h"

#include <sqlite3.h>

#include <wx/log.h>

namespace {

// Logs one failure at message level under the source "DbUtil".
void logFailure(const char* function, const char* what, int rc, sqlite3* db) {
  wxLogger(wxLOG_Message, "DbUtil", 0, function, wxLOG_COMPONENT)
      .Log("DbUtil::%s %d: %s", what, rc, wxString::FromUTF8(sqlite3_errmsg(db)));
}

}  // namespace

int DbUtil::sql_exec(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    logFailure("sql_exec", "sql_exec prepare", rc, db);
    sqlite3_finalize(stmt);
    return rc;
  }
  if (!stmt) return 0;  // nothing but blanks or comments: nothing to run
  rc = sqlite3_step(stmt);
  // A legacy statement carries the specific error message only once it is
  // finalized, so the message is read after that.
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return 0;
  logFailure("sql_exec", "sql_exec step", rc, db);
  return rc;
}

int DbUtil::sql_exec(sqlite3* db, const wxString& sql) { return sql_exec(db, sql.utf8_str().data()); }

sqlite3_stmt* DbUtil::sql_prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK || !stmt) {
    logFailure("sql_prepare", "sql_prepare", rc, db);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

sqlite3_stmt* DbUtil::sql_prepare(sqlite3* db, const wxString& sql) {
  return sql_prepare(db, sql.utf8_str().data());
}
