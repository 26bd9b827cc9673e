#include "store/dbutil.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include <wx/log.h>

#include "store/sqlstatement.h"

namespace {

struct Record {
  wxLogLevel level;
  wxString text, source, function;
};

// Collects the log records made while it is the active target.
class CapturingLog : public wxLog {
 public:
  CapturingLog() { previous = wxLog::SetActiveTarget(this); }
  ~CapturingLog() override { wxLog::SetActiveTarget(previous); }
  std::vector<Record> records;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
    records.push_back({level, msg, info.filename, info.func});
  }

 private:
  wxLog* previous;
};

class DbUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
  void TearDown() override { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

}  // namespace

TEST_F(DbUtilTest, CommitOutsideATransactionReturnsTheCodeAndLogsTheStep) {
  CapturingLog log;
  int rc = DbUtil::sql_exec(db, "commit");
  EXPECT_EQ(rc, SQLITE_ERROR);
  ASSERT_EQ(log.records.size(), 1u);
  const Record& r = log.records[0];
  EXPECT_EQ(r.level, wxLOG_Message);
  EXPECT_TRUE(r.text.StartsWith("DbUtil::sql_exec step 1: ")) << r.text;
  EXPECT_TRUE(r.text.Contains("no transaction is active")) << r.text;
  EXPECT_EQ(r.source, "DbUtil");
  EXPECT_EQ(r.function, "sql_exec");
}

TEST_F(DbUtilTest, ExecRunsAStatementAndReportsCompileErrors) {
  CapturingLog log;
  EXPECT_EQ(DbUtil::sql_exec(db, "create table t (a)"), 0);
  EXPECT_EQ(DbUtil::sql_exec(db, wxString::FromUTF8("insert into t values ('\xc3\xa4')")), 0);
  EXPECT_TRUE(log.records.empty());

  EXPECT_EQ(DbUtil::sql_exec(db, "selec 1"), SQLITE_ERROR);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].text, "DbUtil::sql_exec prepare 1: near \"selec\": syntax error");
  EXPECT_EQ(log.records[0].function, "sql_exec");

  // A statement that yields a row has not reached SQLITE_DONE after one step.
  EXPECT_EQ(DbUtil::sql_exec(db, "select a from t"), SQLITE_ROW);
  EXPECT_EQ(log.records.size(), 2u);
}

TEST_F(DbUtilTest, PrepareGivesAStatementOrNullWithAMessage) {
  CapturingLog log;
  DbUtil::sql_exec(db, "create table t (a)");
  sqlite3_stmt* st = DbUtil::sql_prepare(db, "insert into t values (?)");
  ASSERT_NE(st, nullptr);
  sqlite3_bind_int(st, 1, 7);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  EXPECT_TRUE(log.records.empty());

  EXPECT_EQ(DbUtil::sql_prepare(db, "select x from missing"), nullptr);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].text, "DbUtil::sql_prepare 1: no such table: missing");
  EXPECT_EQ(log.records[0].level, wxLOG_Message);
  EXPECT_EQ(log.records[0].source, "DbUtil");
  EXPECT_EQ(log.records[0].function, "sql_prepare");
}

// The statements still open on the connection.
static int openStatements(sqlite3* db) {
  int n = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) ++n;
  return n;
}

TEST_F(DbUtilTest, StatementOwnersFinalizeOnScopeMoveAndReassignment) {
  {
    SqlStatement a(db, "select 1");
    ASSERT_TRUE(a);
    EXPECT_EQ(openStatements(db), 1);
    SqlStatement b = std::move(a);
    EXPECT_EQ(static_cast<sqlite3_stmt*>(a), nullptr);
    EXPECT_EQ(openStatements(db), 1);
    b = SqlStatement(db, "select 2");  // the first is finalized by the assignment
    EXPECT_EQ(openStatements(db), 1);
    EXPECT_EQ(sqlite3_step(b), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(b, 0), 2);
    {
      CapturingLog log;
      EXPECT_FALSE(SqlStatement(db, "selec 3"));
    }
    SqlStatement c(db, "select 3");
    EXPECT_EQ(openStatements(db), 2);
    EXPECT_EQ(c.finalize(), SQLITE_OK);
    EXPECT_EQ(openStatements(db), 1);
  }
  EXPECT_EQ(openStatements(db), 0);
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);  // a statement left open would make this SQLITE_BUSY
  db = nullptr;
}
