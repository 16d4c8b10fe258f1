// vintrell-export -f sql --dialect postgresql loaded by psql into a private
// server (private_postgres.h) whose settings would change values if the
// export let them: standard_conforming_strings off and a client encoding
// other than UTF-8. The values must come out exact, the flags as BOOLEAN
// and Raw as bytea. A machine without PostgreSQL skips these, unless
// VINTRELL_REQUIRE_DATABASES is set (as CI sets it): then they fail.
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

class PostgresDialect : public FolderTest {};

TEST_F(PostgresDialect, CopyLoadsExactValuesWhateverTheServerSettings) {
  SKIP_UNLESS_POSIX("the database runs on the host, which wine cannot start");
#ifndef _WIN32
  const std::string programs = PostgresPrograms();
  if (programs.empty()) {
    SKIP_MISSING("PostgreSQL's initdb, pg_ctl or psql", MustNotSkip::kDatabases);
  }
  // What COPY's text format and the settings get wrong: backslashes (DOS
  // paths, a line of \. that ends COPY's data), TAB, LF and CR, quotes,
  // 8-bit bytes, a NUL; flag bytes other than 0 and 1.
  const std::vector<RecordBytes> records = awkward::AwkwardRecords();
  const std::string input = Write("FORUMS.DB", FileBytes(records));
  const std::string sql = dir() + "/forums.sql";
  const RunResult exported = RunProgram(kExporter, {"-f", "sql", "--dialect", "postgresql", "--raw",
                                                    "--schema", "replace", "-o", sql, input});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_NE(exported.err.find("texts of 2 records hold NUL bytes, written as U+2400"),
            std::string::npos)
      << exported.err;
  PrivatePostgres server(programs, dir());
  ASSERT_EQ(server.Start("standard_conforming_strings = off\nclient_encoding = 'LATIN1'\n"), "");
  // Loaded twice: --schema replace makes the second load start afresh.
  for (int load = 0; load < 2; ++load) {
    const RunResult loaded = server.Psql({"-q", "-v", "ON_ERROR_STOP=1", "-f", sql}, "LATIN1");
    ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
  }
  const auto text_hex = [](const std::string& column, int record) {
    return "SELECT encode(convert_to(\"" + column +
           "\", 'UTF8'), 'hex') FROM forums WHERE "
           "\"Record\" = " +
           std::to_string(record) + ";\n";
  };
  const std::string queries =
      Write("queries.sql",
            "SELECT count(*) FROM forums;\n"
            "SELECT pg_typeof(\"RemDupes\")::text || ' ' || pg_typeof(\"Raw\")::text || ' ' || "
            "pg_typeof(\"MethodCode\")::text FROM forums LIMIT 1;\n"
            "SELECT string_agg(\"RemDupes\"::text, ',' ORDER BY \"Record\") FROM forums;\n"
            "SELECT \"Method\" || ' ' || \"MethodCode\" || ' ' || \"PurgeBy\" FROM forums WHERE "
            "\"Record\" = 2;\n"
            "SELECT max(\"PurgeCount\") FROM forums;\n"
            "SELECT encode(\"Raw\", 'hex') FROM forums WHERE \"Record\" = 3;\n" +
                text_hex("ForumName", 1) + text_hex("Path", 1) + text_hex("SavFile", 1) +
                text_hex("UserName", 1) + text_hex("QuickScan", 1) + text_hex("ShortScans", 1) +
                text_hex("ForumName", 2));
  const RunResult answers =
      server.Psql({"-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-f", queries}, "LATIN1");
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.out,
            "3\n"
            "boolean bytea integer\n"
            "true,false,false\n"
            "Unknown 9 Days\n"
            "255\n" +
                Hex(records[2]) + "\n" + Hex(awkward::kQuotes) + "\n" + Hex(awkward::kBackslashes) +
                "\n" + Hex(awkward::kControls) + "\n" + Hex(awkward::kHighBytesCp437) + "\n" +
                Hex(awkward::kShellCommands) + "\n" + Hex(awkward::kClientCommands) + "\n" +
                Hex(awkward::kNulShown) + "\n");
#endif
}

}  // namespace
}  // namespace vintrell
