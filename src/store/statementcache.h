// Prepared statements of one connection, compiled once per text and kept
// until the cache goes (before its connection is closed).
#pragma once

#include <map>

#include "store/sqlstatement.h"

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db(db) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement for `sql` (a literal: the cache is keyed by its address),
  // reset and unbound; null when it does not compile (logged by DbUtil).
  sqlite3_stmt* get(const char* sql) {
    SqlStatement& stmt = statements[sql];
    if (!stmt) {
      stmt = SqlStatement(db, sql);
      return stmt;
    }
    stmt.reset();
    return stmt;
  }
  sqlite3* connection() const { return db; }

 private:
  sqlite3* db;
  std::map<const char*, SqlStatement> statements;
};
