// vintrell-export -f csv loaded by psql's \copy in its CSV format into a
// private server (private_postgres.h), with no option but the header: an
// empty text must arrive as an empty text (COPY reads a bare empty field as
// NULL, which the NOT NULL columns refuse), flags as booleans and every
// other text exact. A machine without PostgreSQL skips this, unless
// VINTRELL_REQUIRE_DATABASES is set (as CI sets it): then it fails.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/database_clients.h"
#include "tests/folder_test.h"
#include "tests/hex.h"
#include "tests/missing_tools.h"
#include "tests/private_postgres.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

class CsvLoad : public FolderTest {};

TEST_F(CsvLoad, PsqlCopyTakesEmptyTextsAsTextsWithNoOption) {
  SKIP_UNLESS_POSIX("the database runs on the host, which wine cannot start");
#ifndef _WIN32
  const std::string programs = PostgresPrograms();
  if (programs.empty()) {
    SKIP_MISSING("PostgreSQL's initdb, pg_ctl or psql", MustNotSkip::kDatabases);
  }
  // A record of empty texts but one; one with what CSV quotes (the
  // delimiter, quotes, CR LF) and 8-bit bytes; texts that spell NULL.
  const std::string input =
      Write("FORUMS.DB",
            FileBytes({BuildRecord({{"GoWord", "empty"}}),
                       BuildRecord({{"ForumName", "O'Brien's \"Quoted\", Forum"},
                                    {"GoWord", "quotes"},
                                    {"SavFile", "a\r\nb\tc;"},
                                    {"UserName", "Caf\x82"},
                                    {"RemDupes", 1},
                                    {"PurgeBy", 3},
                                    {"PurgeCount", 42}}),
                       BuildRecord({{"ForumName", "NULL"}, {"GoWord", "\\N"}, {"Path", "NA"}})}));
  const std::string csv = dir() + "/forums.csv";
  const RunResult exported = RunProgram(kExporter, {"-f", "csv", "-o", csv, input});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  const std::string schema = dir() + "/schema.sql";
  const RunResult made =
      RunProgram(kExporter, {"--fields", "-f", "sql", "--dialect", "postgresql", "-o", schema});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  PrivatePostgres server(programs, dir());
  ASSERT_EQ(server.Start(), "");
  const RunResult created = server.Psql({"-q", "-v", "ON_ERROR_STOP=1", "-f", schema});
  ASSERT_EQ(created.exit_code, 0) << created.out << created.err;
  const RunResult loaded =
      server.Psql({"-q", "-v", "ON_ERROR_STOP=1", "-c",
                   "\\copy forums from 'forums.csv' with (format csv, header)"});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
  const auto text_hex = [](const std::string& column, int record) {
    return "SELECT encode(convert_to(\"" + column + "\", 'UTF8'), 'hex') FROM forums WHERE " +
           "\"Record\" = " + std::to_string(record) + ";\n";
  };
  const std::string queries =
      Write("queries.sql",
            "SELECT count(*) FROM forums WHERE \"TempScript\" = '' AND \"NewHmn\" = '';\n"
            "SELECT string_agg(\"RemDupes\"::text || ' ' || \"PurgeBy\" || ' ' || "
            "\"PurgeByCode\" || ' ' || \"PurgeCount\", ',' ORDER BY \"Record\") FROM forums;\n"
            "SELECT \"ForumName\" = '' FROM forums WHERE \"Record\" = 1;\n" +
                text_hex("ForumName", 2) + text_hex("SavFile", 2) + text_hex("UserName", 2) +
                text_hex("ForumName", 3) + text_hex("GoWord", 3) + text_hex("Path", 3));
  const RunResult answers = server.Psql({"-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-f", queries});
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.out,
            "3\n"
            "false Always 0 0,true Days 3 42,false Always 0 0\n"
            "t\n" +
                Hex("O'Brien's \"Quoted\", Forum") + "\n" + Hex("a\r\nb\tc;") + "\n" +
                Hex("Caf\u00e9") + "\n" + Hex("NULL") + "\n" + Hex("\\N") + "\n" + Hex("NA") +
                "\n");
#endif
}

}  // namespace
}  // namespace vintrell
