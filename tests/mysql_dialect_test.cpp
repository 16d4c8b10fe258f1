// vintrell-export -f sql --dialect mysql loaded by the mariadb client into a
// private server (private_mariadb.h) whose settings would change values if
// the export let them: an sql_mode without ANSI_QUOTES and with backslash
// escapes, a latin1 server and database, the client's character set
// ignored at the handshake, and a packet smaller than one INSERT of every
// row. Every byte value of every code page must come out exact. A machine
// without MariaDB skips these, unless VINTRELL_REQUIRE_DATABASES is set (as
// CI sets it): then they fail.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/awkward_records.h"
#include "tests/database_clients.h"
#include "tests/folder_test.h"
#include "tests/hex.h"
#include "tests/missing_tools.h"
#include "tests/private_mariadb.h"
#include "tests/record_builder.h"
#include "text/code_page.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

// Every byte value once, 64 to a record in SavFile, whose CR (0x0D) is
// followed by 0x0E (SixtyFour(0) to SixtyFour(3)).
[[maybe_unused]] std::string SixtyFour(int quarter) {
  std::string bytes;
  for (int b = 64 * quarter; b < 64 * (quarter + 1); ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The shared awkward records, with the texts the client or the server's
// modes get wrong (backslashes: DOS paths, a quote after one, the client's
// \q and \g; CR LF, a line the client would take for its delimiter command,
// comments, quotes of both kinds); then the four records of every byte.
constexpr int kFirstOfEveryByte = 4;
[[maybe_unused]] std::vector<RecordBytes> Fixtures() {
  std::vector<RecordBytes> records = awkward::AwkwardRecords();
  for (int quarter = 0; quarter < 4; ++quarter) {
    records.push_back(BuildRecord(
        {{"GoWord", "bytes" + std::to_string(quarter)}, {"SavFile", SixtyFour(quarter)}}));
  }
  return records;
}

// What a text reads as once loaded: each byte decoded from `page`, a NUL as
// U+2400.
[[maybe_unused]] std::string Loaded(std::string_view text, CodePage page) {
  std::string utf8;
  for (const char c : text) {
    utf8 += c == '\0' ? std::string("\u2400")
                      : std::string(Utf8Of(page, static_cast<unsigned char>(c)));
  }
  return utf8;
}

class MysqlDialect : public FolderTest {};

TEST_F(MysqlDialect, LoadsExactValuesWhateverTheServerSettings) {
  SKIP_UNLESS_POSIX("the database runs on the host, which wine cannot start");
#ifndef _WIN32
  const MariadbPrograms programs = FindMariadb();
  if (!programs.found()) {
    SKIP_MISSING("MariaDB's server, mariadb-install-db or client", MustNotSkip::kDatabases);
  }
  PrivateMariadb server(programs, dir());
  ASSERT_EQ(server.Start({"--sql-mode=NO_ENGINE_SUBSTITUTION", "--character-set-server=latin1",
                          "--collation-server=latin1_swedish_ci",
                          "--skip-character-set-client-handshake", "--max-allowed-packet=2M"}),
            "");
  const RunResult made = server.Client({"-e", "CREATE DATABASE forums_db"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::vector<RecordBytes> records = Fixtures();
  const std::string input = Write("FORUMS.DB", FileBytes(records));
  struct Page {
    std::string name;
    CodePage page;
  };
  const Page pages[] = {{"cp437", CodePage::kCp437}, {"cp850", CodePage::kCp850},
                        {"cp852", CodePage::kCp852}, {"cp865", CodePage::kCp865},
                        {"cp866", CodePage::kCp866}, {"latin1", CodePage::kLatin1}};
  std::string queries;
  std::string expected;
  const auto text_hex = [](const std::string& table, const std::string& column, int record) {
    return "SELECT LOWER(HEX(CONVERT(`" + column + "` USING utf8mb4))) FROM " + table +
           " WHERE `Record` = " + std::to_string(record) + ";\n";
  };
  for (const Page& page : pages) {
    const std::string table = "t_" + page.name;
    const std::string sql = dir() + "/" + table + ".sql";
    const RunResult exported =
        RunProgram(kExporter, {"-f", "sql", "--dialect", "mysql", "-e", page.name, "--raw",
                               "--table", table, "-o", sql, input});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const RunResult loaded = server.Client({"forums_db"}, sql);
    ASSERT_EQ(loaded.exit_code, 0) << page.name << ": " << loaded.out << loaded.err;
    for (int quarter = 0; quarter < 4; ++quarter) {
      queries += text_hex(table, "SavFile", kFirstOfEveryByte + quarter);
      expected += Hex(Loaded(SixtyFour(quarter), page.page)) + "\n";
    }
    for (const std::string column : {"ForumName", "Path", "QuickScan", "ShortScans", "Raw"}) {
      queries += text_hex(table, column, 1);
    }
    expected += Hex(awkward::kQuotes) + "\n" + Hex(awkward::kBackslashes) + "\n" +
                Hex(awkward::kShellCommands) + "\n" + Hex(awkward::kClientCommands) + "\n" +
                Hex(Hex(records[0])) + "\n";
    queries += text_hex(table, "ForumName", 2) + text_hex(table, "Raw", 3);
    expected += Hex(awkward::kNulShown) + "\n" + Hex(Hex(records[2])) + "\n";
    queries += "SELECT CONCAT(`RemDupes`, ' ', `PurgeCount`) FROM " + table +
               " WHERE `Record` = 1;\n"
               "SELECT CONCAT(`PurgeBy`, ' ', `PurgeByCode`, ' ', `PurgeCount`) FROM " +
               table + " WHERE `Record` = 2;\n";
    expected += "1 255\nDays 3 42\n";
  }
  queries +=
      "SELECT CCSA.CHARACTER_SET_NAME, T.TABLE_COLLATION, T.ENGINE FROM "
      "information_schema.TABLES T JOIN information_schema.COLLATION_CHARACTER_SET_"
      "APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION WHERE T.TABLE_NAME = "
      "'t_cp437';\n";
  expected += "utf8mb4\tutf8mb4_bin\tInnoDB\n";
  const RunResult answers = server.Client({"--batch", "--skip-column-names", "--raw", "forums_db"},
                                          Write("queries.sql", queries));
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.out, expected);
#endif
}

// Several FILEs key their rows by Source and Record, which the server can
// index; the rows of many records go in INSERTs that each fit a packet
// (2 MB here, where one INSERT of them all would take 4), whatever --batch.
TEST_F(MysqlDialect, SeveralFilesAndLargeBatchesLoad) {
  SKIP_UNLESS_POSIX("the database runs on the host, which wine cannot start");
#ifndef _WIN32
  const MariadbPrograms programs = FindMariadb();
  if (!programs.found()) {
    SKIP_MISSING("MariaDB's server, mariadb-install-db or client", MustNotSkip::kDatabases);
  }
  PrivateMariadb server(programs, dir());
  ASSERT_EQ(server.Start({"--max-allowed-packet=2M"}), "");
  ASSERT_EQ(server.Client({"-e", "CREATE DATABASE forums_db"}).exit_code, 0);
  std::vector<RecordBytes> many;
  for (int i = 0; i < 3000; ++i) {
    many.push_back(BuildRecord({{"ForumName", std::string(40, 'n')},
                                {"GoWord", "g" + std::to_string(i)},
                                {"Path", std::string(80, 'p')}}));
  }
  const std::string first = Write("first.db", FileBytes(many));
  const std::string second = Write("Second.db", FileBytes({BuildRecord({{"GoWord", "two"}})}));
  const std::string sql = dir() + "/forums.sql";
  const RunResult exported = RunProgram(kExporter, {"-f", "sql", "--dialect", "mysql", "--raw",
                                                    "--batch", "10000", "-o", sql, first, second});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  const RunResult loaded = server.Client({"forums_db"}, sql);
  ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
  const RunResult answers =
      server.Client({"--batch", "--skip-column-names", "forums_db", "-e",
                     "SELECT COUNT(*), COUNT(DISTINCT `Source`), MAX(`Record`) FROM forums"});
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.out, "3001\t2\t3000\n");
#endif
}

}  // namespace
}  // namespace vintrell
