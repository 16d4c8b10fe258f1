// vintrell-export -f sql loaded, unchanged, by real databases: SQLite's shell
// and PostgreSQL's psql (on a throwaway cluster from pg_virtualenv). Both get
// the same queries and must give the same exact values.
//
// A machine without the tools skips these, unless VINTRELL_REQUIRE_DATABASES
// is set (as CI sets it once it has installed them): then a missing tool fails.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"
#include "tests/folder_test.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

bool HaveTool(const std::string& tool) {
  return RunProgram("/bin/sh", {"-c", "command -v " + tool}).exit_code == 0;
}

bool DatabasesRequired() { return std::getenv("VINTRELL_REQUIRE_DATABASES") != nullptr; }

// Texts that loaders get wrong: quotes of both kinds, a backslash opening a
// line (psql's commands), lines that are the shells' commands and statement
// ends (.quit, go, /), a semicolon, CR LF, control and 8-bit bytes, a NUL.
std::vector<RecordBytes> Fixtures() {
  RecordBytes unread = BuildRecord({{"ForumName", "Bytes no field holds"},
                                    {"GoWord", "raw"},
                                    {"RemDupes", 7},
                                    {"PurgeCount", 5}});
  SetByte(unread, 0, 0xA5);
  SetByte(unread, 580, 0x01);
  SetByte(unread, 639, 0xFF);
  return {
      BuildRecord({{"ForumName", "O'Brien's \"Quoted\" Forum"},
                   {"GoWord", "quotes"},
                   {"SavFile", std::string("a\r\nb\tc\x01\x1b\x7f;")},
                   {"UserName", "Caf\x82 \xe9t\xe9"},
                   {"RemDupes", 1},
                   {"QuickScan", "first\n\\q \\' ;\n.quit\ngo\n/\n-- not a comment"},
                   {"PurgeCount", 255}}),
      BuildRecord({{"ForumName", std::string("ab\0cd", 5)},
                   {"GoWord", "nul"},
                   {"Method", 9},
                   {"PurgeBy", 3},
                   {"PurgeCount", 42}}),
      unread,
  };
}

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
      same("SELECT count(*) FROM archive_1995 WHERE \"RemDupes\" = 1;", "2"),
      same("SELECT sum(\"MethodCode\") || ' ' || min(\"Method\") FROM archive_1995 WHERE "
           "\"Record\" = 2;",
           "9 Unknown"),
      same("SELECT \"PurgeBy\" || ' ' || \"PurgeByCode\" FROM archive_1995 WHERE \"Record\" = 2;",
           "Days 3"),
      same("SELECT count(*) FROM archive_1995;", "3"),
  };
  Query name = text_hex("ForumName", 1);
  name.expected = Hex("O'Brien's \"Quoted\" Forum");
  Query user = text_hex("UserName", 1);
  user.expected = Hex("Caf\u00e9 \u0398t\u0398");
  Query controls = text_hex("SavFile", 1);
  controls.expected = Hex("a\r\nb\tc\x01\x1b\x7f;");
  Query backslash = text_hex("QuickScan", 1);
  backslash.expected = Hex("first\n\\q \\' ;\n.quit\ngo\n/\n-- not a comment");
  Query nul = text_hex("ForumName", 2);
  nul.expected = Hex("ab\u2400cd");
  Query raw = text_hex("Raw", 3);
  raw.expected = Hex(
      Hex(std::string_view(reinterpret_cast<const char*>(records[2].data()), records[2].size())));
  for (Query* q : {&name, &user, &controls, &backslash, &nul, &raw}) queries.push_back(*q);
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
    records_ = Fixtures();
    const std::string path = Write("FORUMS.DB", FileBytes(records_));
    const RunResult result =
        RunProgram(kExporter, {"-f", "sql", "--raw", "--table", "archive_1995", path},
                   {.stdout_path = dir() + "/forums.sql"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The NUL is not cut, and the user is told what it became.
    EXPECT_NE(result.err.find("warning: texts of 1 records hold NUL bytes, written as U+2400"),
              std::string::npos)
        << result.err;
    return dir() + "/forums.sql";
  }
  std::vector<RecordBytes> records_;
};

TEST_F(SqlLoad, SqliteShellLoadsTheFileAndAnswersExactly) {
  SKIP_UNLESS_POSIX("the database shells run on the host, which wine cannot start");
  if (!HaveTool("sqlite3")) {
    if (DatabasesRequired()) FAIL() << "sqlite3 is not installed";
    GTEST_SKIP() << "no sqlite3 on this machine";
  }
  const std::string sql = ExportSql();
  const std::vector<Query> queries = Queries(records_);
  const std::string queries_path = Write("queries.sql", Joined(queries, &Query::sqlite));
  const std::string db = dir() + "/forums.sqlite";
  const RunResult load =
      RunProgram("/bin/sh", {"-c", "sqlite3 -bail -batch '" + db + "' < '" + sql +
                                       "' && sqlite3 -batch "
                                       "-noheader -list '" +
                                       db + "' < '" + queries_path + "'"});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  EXPECT_EQ(load.err, "");
  EXPECT_EQ(load.out, Expected(queries));
}

TEST_F(SqlLoad, PostgresLoadsTheSameFileAndAnswersTheSame) {
  SKIP_UNLESS_POSIX("the database shells run on the host, which wine cannot start");
  if (!HaveTool("pg_virtualenv") || !HaveTool("psql")) {
    if (DatabasesRequired()) FAIL() << "pg_virtualenv or psql is not installed";
    GTEST_SKIP() << "no PostgreSQL on this machine";
  }
  const std::string sql = ExportSql();
  const std::vector<Query> queries = Queries(records_);
  const std::string queries_path = Write("queries.sql", Joined(queries, &Query::postgres));
  const std::string script = Write("load.sh",
                                   "set -e\n"
                                   "export PGCLIENTENCODING=UTF8\n"
                                   "psql -X -q -v ON_ERROR_STOP=1 -f '" +
                                       sql +
                                       "'\n"
                                       "psql -X -A -t -q -v ON_ERROR_STOP=1 -f '" +
                                       queries_path + "' > '" + dir() + "/answers.txt'\n");
  // A UTF-8 cluster: texts are characters, as in the file.
  const RunResult load = RunProgram(
      "/bin/sh",
      {"-c", "cd '" + dir() + "' && pg_virtualenv -c '--locale=C.UTF-8' sh '" + script + "'"});
  ASSERT_EQ(load.exit_code, 0) << load.out << load.err;
  EXPECT_EQ(ReadWholeFile(dir() + "/answers.txt"), Expected(queries));
}

}  // namespace
}  // namespace vintrell
