// The owner of one prepared SQLite statement: finalized when the owner goes
// (or by finalize()), so no return path can leak it. Converts to the raw
// statement for the sqlite3_ calls.
#pragma once

#include <utility>

#include <sqlite3.h>

#include "store/dbutil.h"

class SqlStatement {
 public:
  SqlStatement() = default;
  // Prepares `sql` with DbUtil::sql_prepare; null when it does not compile.
  SqlStatement(sqlite3* db, const char* sql) : stmt(DbUtil::sql_prepare(db, sql)) {}
  ~SqlStatement() { sqlite3_finalize(stmt); }
  SqlStatement(SqlStatement&& other) noexcept : stmt(std::exchange(other.stmt, nullptr)) {}
  SqlStatement& operator=(SqlStatement&& other) noexcept {
    if (this != &other) {
      sqlite3_finalize(stmt);
      stmt = std::exchange(other.stmt, nullptr);
    }
    return *this;
  }
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // The raw statement (null when it did not compile).
  operator sqlite3_stmt*() const { return stmt; }
  // Ready for the next use: reset, bindings cleared.
  void reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  // Finalizes now; the result of sqlite3_finalize (that of the last step).
  int finalize() { return sqlite3_finalize(std::exchange(stmt, nullptr)); }

 private:
  sqlite3_stmt* stmt = nullptr;
};
