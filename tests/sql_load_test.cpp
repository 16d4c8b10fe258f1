// vintrell-export -f sql loaded, unchanged, by real databases: SQLite's shell
// and PostgreSQL's psql (on a throwaway server of the test's own). Both get
// the same queries and must give the same exact values.
//
// A machine without the tools skips these, unless VINTRELL_REQUIRE_DATABASES
// is set (as CI sets it once it has installed them): then a missing tool fails.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/awkward_records.h"
#include "tests/database_clients.h"
#include "tests/folder_test.h"
#include "tests/hex.h"
#include "tests/missing_tools.h"
#include "tests/private_postgres.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

struct Query {
  std::string sqlite;    // as SQLite's shell takes it
  std::string postgres;  // as psql takes it, where the two differ
  std::string expected;
};

// The same questions of both databases; texts are compared as the hex of
// their UTF-8 bytes, which both can give.
std::vector<Query> Queries(const std::vector<RecordBytes>& records) {
  const auto text_hex = [](const std::string& column, int record) {
    const std::string where = " FROM archive_1995 WHERE \"Record\" = " + std::to_string(record);
    return Query{"SELECT lower(hex(CAST(\"" + column + "\" AS BLOB)))" + where + ";",
                 "SELECT encode(convert_to(\"" + column + "\", 'UTF8'), 'hex')" + where + ";", ""};
  };
  const auto same = [](const std::string& sql, const std::string& expected) {
    return Query{sql, sql, expected};
  };
  std::vector<Query> queries = {
      same("SELECT max(\"PurgeCount\") FROM archive_1995;", "255"),
      same("SELECT count(*) FROM archive_1995 WHERE \"RemDupes\" = 1;", "1"),
      same("SELECT sum(\"MethodCode\") || ' ' || min(\"Method\") FROM archive_1995 WHERE "
           "\"Record\" = 2;",
           "9 Unknown"),
      same("SELECT \"PurgeBy\" || ' ' || \"PurgeByCode\" FROM archive_1995 WHERE \"Record\" = 2;",
           "Days 3"),
      same("SELECT count(*) FROM archive_1995;", "3"),
  };
  Query name = text_hex("ForumName", 1);
  name.expected = Hex(awkward::kQuotes);
  Query user = text_hex("UserName", 1);
  user.expected = Hex(awkward::kHighBytesCp437);
  Query controls = text_hex("SavFile", 1);
  controls.expected = Hex(awkward::kControls);
  Query backslash = text_hex("QuickScan", 1);
  backslash.expected = Hex(awkward::kShellCommands);
  Query nul = text_hex("ForumName", 2);
  nul.expected = Hex(awkward::kNulShown);
  Query path = text_hex("Path", 1);
  path.expected = Hex(awkward::kBackslashes);
  Query client = text_hex("ShortScans", 1);
  client.expected = Hex(awkward::kClientCommands);
  Query raw = text_hex("Raw", 3);
  raw.expected = Hex(Hex(records[2]));
  for (Query* q : {&name, &user, &controls, &backslash, &path, &client, &nul, &raw}) {
    queries.push_back(*q);
  }
  return queries;
}

std::string Joined(const std::vector<Query>& queries, std::string Query::*member) {
  std::string joined;
  for (const Query& q : queries) joined += q.*member + "\n";
  return joined;
}

std::string Expected(const std::vector<Query>& queries) {
  std::string joined;
  for (const Query& q : queries) joined += q.expected + "\n";
  return joined;
}

class SqlLoad : public FolderTest {
 protected:
  // Exports the fixtures as SQL into a file and returns its path.
  std::string ExportSql() {
    records_ = awkward::AwkwardRecords();
    const std::string path = Write("FORUMS.DB", FileBytes(records_));
    const RunResult result =
        RunProgram(kExporter, {"-f", "sql", "--raw", "--table", "archive_1995", path},
                   {.stdout_path = dir() + "/forums.sql"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The NUL is not cut, and the user is told what it became.
    EXPECT_NE(result.err.find("warning: texts of 2 records hold NUL bytes, written as U+2400"),
              std::string::npos)
        << result.err;
    return dir() + "/forums.sql";
  }
  std::vector<RecordBytes> records_;
};

TEST_F(SqlLoad, SqliteShellLoadsTheFileAndAnswersExactly) {
  SKIP_UNLESS_POSIX("the database shells run on the host, which wine cannot start");
  const std::string sqlite3 = ToolPath("sqlite3");
  if (sqlite3.empty()) SKIP_MISSING("the sqlite3 shell", MustNotSkip::kDatabases);
  const std::string sql = ExportSql();
  const std::vector<Query> queries = Queries(records_);
  const std::string queries_path = Write("queries.sql", Joined(queries, &Query::sqlite));
  const std::string db = dir() + "/forums.sqlite";
  // Fed on standard input, as a user pipes a dump into the shell.
  const RunResult load = RunProgram(sqlite3, {"-bail", "-batch", db}, {.stdin_path = sql});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  EXPECT_EQ(load.err, "");
  const RunResult answers =
      RunProgram(sqlite3, {"-batch", "-noheader", "-list", db}, {.stdin_path = queries_path});
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.err, "");
  EXPECT_EQ(answers.out, Expected(queries));
}

TEST_F(SqlLoad, PostgresLoadsTheSameFileAndAnswersTheSame) {
  SKIP_UNLESS_POSIX("the database shells run on the host, which wine cannot start");
#ifndef _WIN32
  const std::string programs = PostgresPrograms();
  if (programs.empty()) {
    SKIP_MISSING("PostgreSQL's initdb, pg_ctl or psql", MustNotSkip::kDatabases);
  }
  const std::string sql = ExportSql();
  const std::vector<Query> queries = Queries(records_);
  const std::string queries_path = Write("queries.sql", Joined(queries, &Query::postgres));
  PrivatePostgres server(programs, dir());
  const std::string problem = server.Start();
  ASSERT_EQ(problem, "");
  const RunResult load = server.Psql({"-q", "-v", "ON_ERROR_STOP=1", "-f", sql});
  ASSERT_EQ(load.exit_code, 0) << load.out << load.err;
  const RunResult answers =
      server.Psql({"-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-f", queries_path});
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.out, Expected(queries));
#endif
}

}  // namespace
}  // namespace vintrell
