// The SQL helpers every database of the program uses: run one statement,
// prepare one statement. Failures are logged at message level with the
// source "DbUtil" and returned, never thrown.
#pragma once

#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;

class DbUtil {
 public:
  // Compiles one statement (legacy sqlite3_prepare over the whole text),
  // steps it once and finalizes it. 0 when the step reports SQLITE_DONE,
  // otherwise the SQLite code; logs "DbUtil::sql_exec prepare %d: %s" or
  // "DbUtil::sql_exec step %d: %s".
  static int sql_exec(sqlite3* db, const char* sql);
  static int sql_exec(sqlite3* db, const wxString& sql);
  // Compiles one statement; null (after logging "DbUtil::sql_prepare %d: %s")
  // when it does not compile. The caller finalizes the statement.
  static sqlite3_stmt* sql_prepare(sqlite3* db, const char* sql);
  static sqlite3_stmt* sql_prepare(sqlite3* db, const wxString& sql);
};
