// Prepared statements of one save, compiled once per connection and text.
#pragma once

#include <map>

#include <sqlite3.h>

#include "store/dbutil.h"

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db(db) {}
  ~StatementCache() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement for `sql` (a literal of DocSql), reset and unbound; null
  // when it does not compile (logged by DbUtil).
  sqlite3_stmt* get(const char* sql) {
    sqlite3_stmt*& stmt = statements[sql];
    if (!stmt) return stmt = DbUtil::sql_prepare(db, sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
  }

 private:
  sqlite3* db;
  std::map<const char*, sqlite3_stmt*> statements;
};
