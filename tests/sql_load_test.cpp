// vintrell-export -f sql loaded, unchanged, by real databases: SQLite's shell
// and PostgreSQL's psql (on a throwaway server of the test's own). Both get
// the same queries and must give the same exact values.
//
// A machine without the tools skips these, unless VINTRELL_REQUIRE_DATABASES
// is set (as CI sets it once it has installed them): then a missing tool fails.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "tests/folder_test.h"
#include "tests/hex.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

// Where PATH finds `tool`; empty when it does not.
std::string ToolPath(const std::string& tool) {
  const RunResult found = RunProgram("/bin/sh", {"-c", "command -v " + tool});
  if (found.exit_code != 0) return "";
  return found.out.substr(0, found.out.find('\n'));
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
  raw.expected = Hex(Hex(records[2]));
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
  const std::string sqlite3 = ToolPath("sqlite3");
  if (sqlite3.empty()) {
    if (DatabasesRequired()) FAIL() << "sqlite3 is not installed";
    GTEST_SKIP() << "no sqlite3 on this machine";
  }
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

#ifndef _WIN32
// The folder of PostgreSQL's server programs: the newest of the versions
// installed side by side under /usr/lib/postgresql, else where PATH finds
// initdb. Empty when initdb, pg_ctl or psql is missing.
std::string PostgresPrograms() {
  namespace fs = std::filesystem;
  std::vector<std::pair<long, fs::path>> versions;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const std::string name = entry.path().filename().string();
    versions.emplace_back(std::strtol(name.c_str(), nullptr, 10), entry.path() / "bin");
  }
  std::sort(versions.begin(), versions.end());
  std::vector<fs::path> candidates;
  for (auto v = versions.rbegin(); v != versions.rend(); ++v) candidates.push_back(v->second);
  const std::string on_path = ToolPath("initdb");
  if (!on_path.empty()) candidates.push_back(fs::path(on_path).parent_path());
  for (const fs::path& folder : candidates) {
    if (fs::exists(folder / "initdb") && fs::exists(folder / "pg_ctl") &&
        fs::exists(folder / "psql")) {
      return folder.string();
    }
  }
  return "";
}

// A PostgreSQL server of one test's own, so that suites running side by
// side never meet: its data and its socket in the test's folder, no TCP
// (so no port to share), nothing in the system's configuration. The
// server refuses to run as root; a suite run as root hands it to the
// unprivileged "nobody" account. Stopped when it goes; the folder goes
// with the test.
class PrivatePostgres {
 public:
  PrivatePostgres(std::string programs, const std::string& folder)
      : programs_(std::move(programs)),
        folder_(folder),
        data_(folder + "/server data"),
        socket_(folder + "/server socket") {}
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;
  ~PrivatePostgres() {
    if (started_) AsServer(programs_ + "/pg_ctl", {"-D", data_, "-m", "fast", "-w", "stop"});
  }

  // Makes the cluster (UTF-8, so that texts are characters, as in the
  // file) and starts the server; returns what went wrong, empty when it runs.
  std::string Start() {
    namespace fs = std::filesystem;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) return "the suite runs as root and there is no account \"nobody\"";
      user_ = static_cast<int>(nobody->pw_uid);
      // The account reads the SQL files here and reaches its own folders.
      fs::permissions(folder_, fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add);
    }
    for (const std::string& own : {data_, socket_}) {
      fs::create_directory(own);
      fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
      if (user_ >= 0 &&
          ::chown(own.c_str(), static_cast<uid_t>(user_), static_cast<gid_t>(user_)) != 0) {
        return "cannot hand " + own + " to the server's account";
      }
    }
    const RunResult made =
        AsServer(programs_ + "/initdb", {"-D", data_, "-U", "vintrell", "--auth=trust", "-E",
                                         "UTF8", "--locale=C.UTF-8", "--no-sync"});
    if (made.exit_code != 0) return "initdb: " + made.out + made.err;
    // The configuration file quotes the folder's name, blanks and all (a
    // quote in it doubled); listen_addresses '' leaves the socket as the
    // only way in.
    std::string quoted_socket;
    for (const char c : socket_) quoted_socket += c == '\'' ? std::string("''") : std::string(1, c);
    std::ofstream(data_ + "/postgresql.conf", std::ios::app)
        << "listen_addresses = ''\n"
        << "port = " << kPort << "\n"
        << "unix_socket_directories = '" << quoted_socket << "'\n"
        << "fsync = off\n";
    const RunResult started =
        AsServer(programs_ + "/pg_ctl", {"-D", data_, "-l", data_ + "/server.log", "-w", "start"});
    if (started.exit_code != 0) {
      AsServer(programs_ + "/pg_ctl", {"-D", data_, "-m", "immediate", "-w", "stop"});
      return "pg_ctl start: " + started.out + started.err + ReadWholeFile(data_ + "/server.log");
    }
    started_ = true;
    return "";
  }

  // Runs psql on the server with `arguments`, as the server's account.
  RunResult Psql(std::vector<std::string> arguments) const {
    const std::vector<std::string> target = {
        "-X", "-h", socket_, "-p", std::to_string(kPort), "-U", "vintrell", "-d", "postgres"};
    arguments.insert(arguments.begin(), target.begin(), target.end());
    return AsServer(programs_ + "/psql", arguments);
  }

 private:
  static constexpr int kPort = 5432;  // names the socket file only

  RunResult AsServer(const std::string& program, const std::vector<std::string>& arguments) const {
    return RunProgram(program, arguments,
                      {.working_directory = folder_,
                       .run_as_id = user_,
                       .environment = {"PGCLIENTENCODING=UTF8", "LC_ALL=C.UTF-8"}});
  }

  std::string programs_;
  std::string folder_;
  std::string data_;
  std::string socket_;
  int user_ = -1;  // the account the server runs as; -1: the suite's own
  bool started_ = false;
};
#endif

TEST_F(SqlLoad, PostgresLoadsTheSameFileAndAnswersTheSame) {
  SKIP_UNLESS_POSIX("the database shells run on the host, which wine cannot start");
#ifndef _WIN32
  const std::string programs = PostgresPrograms();
  if (programs.empty()) {
    if (DatabasesRequired()) FAIL() << "PostgreSQL's initdb, pg_ctl or psql is not installed";
    GTEST_SKIP() << "no PostgreSQL on this machine";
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
