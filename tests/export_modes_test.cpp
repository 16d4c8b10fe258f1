// vintrell-export's modes with the options around them: --check into a
// file, the options a mode takes and those it refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"
#include "tests/folder_test.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

using ExportModes = FolderTest;

std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += argument + " ";
  return shown;
}

// A flag of 2: something for --check to find.
std::string FlaggedFile() {
  return FileBytes({BuildRecord({{"ForumName", "A"}, {"GoWord", "a"}}),
                    BuildRecord({{"ForumName", "B"}, {"GoWord", "b"}, {"SavePrg", 2}})});
}

TEST_F(ExportModes, CheckWritesToAFileWhatItWritesToStandardOutput) {
  const std::string sound = Write("sound.db", FileBytes({BuildRecord({{"ForumName", "S"}, {"GoWord", "s"}})}));
  const std::string flagged = Write("flagged.db", FlaggedFile());
  const std::string target = dir() + kSeparator + "report.txt";
  struct Case {
    std::vector<std::string> options;
    std::string input;
    int exit_code;
  };
  const Case cases[] = {
      {{}, sound, 0},
      {{}, flagged, 6},  // findings are a whole report, written as well
      {{"-f", "jsonl"}, flagged, 6},
      {{"-f", "json"}, sound, 0},
      {{"-f", "csv", "--bom"}, flagged, 6},
  };
  for (const Case& c : cases) {
    std::vector<std::string> piped = {"--check"};
    piped.insert(piped.end(), c.options.begin(), c.options.end());
    piped.push_back(c.input);
    const RunResult expected = RunProgram(kExporter, piped);
    ASSERT_EQ(expected.exit_code, c.exit_code) << Shown(piped) << expected.err;
    std::vector<std::string> written = piped;
    written.insert(written.begin() + 1, {"-o", target});
    const RunResult result = RunProgram(kExporter, written);
    EXPECT_EQ(result.exit_code, c.exit_code) << Shown(written) << result.err;
    EXPECT_EQ(result.out, "") << Shown(written);
    EXPECT_EQ(result.err, "") << Shown(written);
    EXPECT_EQ(ReadWholeFile(target), expected.out) << Shown(written);
  }
}

TEST_F(ExportModes, CheckRefusesATargetThatIsOneOfItsFiles) {
  const std::string sound = Write("sound.db", FileBytes({BuildRecord({{"ForumName", "S"}, {"GoWord", "s"}})}));
  const std::string flagged = Write("flagged.db", FlaggedFile());
  const RunResult result = RunProgram(kExporter, {"--check", "-o", flagged, sound, flagged});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vintrell-export: " + flagged + ": is also the input\n");
  EXPECT_EQ(ReadWholeFile(flagged), FlaggedFile());
}

TEST_F(ExportModes, CheckRefusesWhatItHasNoUseFor) {
  const std::string path = Write("forums.db", FlaggedFile());
  const std::string target = dir() + kSeparator + "x";
  const std::string only = ", which takes only -f, -o, -d, --bom and --no-header";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
#ifdef VINTRELL_HAVE_SQLITE
  const std::string sqlite = "--check writes text, jsonl, json or csv, not -f sqlite";
#else  // a build without the library says so first, as for an export
  const std::string sqlite = "-f sqlite is not in this build (made without the SQLite library)";
#endif
#ifdef VINTRELL_HAVE_XLSX
  const std::string xlsx = "--check writes text, jsonl, json or csv, not -f xlsx";
#else
  const std::string xlsx = "-f xlsx is not in this build (made without libxlsxwriter)";
#endif
  const Case cases[] = {
      // A database or a spreadsheet is no report.
      {{"--check", "-f", "sqlite", "-o", target + ".db", path}, sqlite},
      {{"--check", "-f", "xlsx", "-o", target + ".xlsx", path}, xlsx},
      {{"--check", "-f", "sql", path}, "--check writes text, jsonl, json or csv, not -f sql"},
      // Options of the record formats.
      {{"--check", "--names", "snake", path}, "--names has no effect with --check" + only},
      {{"--check", "--batch", "5", path}, "--batch has no effect with --check" + only},
      {{"--check", "--schema", "none", path}, "--schema has no effect with --check" + only},
      {{"--check", "--dialect", "postgresql", path},
       "--dialect has no effect with --check" + only},
      {{"--check", "--replace", path}, "--replace has no effect with --check" + only},
      {{"--check", "--append", path}, "--append has no effect with --check" + only},
      {{"--check", "--table", "t", path}, "--table has no effect with --check" + only},
      {{"--check", "--lenient", path}, "--lenient has no effect with --check" + only},
      {{"--check", "-f", "csv", "--guard-formulas", path},
       "--guard-formulas has no effect with --check" + only},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, 1) << Shown(c.arguments);
    EXPECT_EQ(result.out, "") << Shown(c.arguments);
    EXPECT_EQ(result.err, "vintrell-export: " + c.message +
                              "\nvintrell-export: try 'vintrell-export --help'\n")
        << Shown(c.arguments);
  }
  EXPECT_FALSE(std::filesystem::exists(target + ".db"));
  EXPECT_FALSE(std::filesystem::exists(target + ".xlsx"));
}

TEST_F(ExportModes, SeveralFilesGoInOneDocumentEachRecordWithItsSource) {
  const std::string a = Write("a.db", FileBytes({BuildRecord({{"GoWord", "a1"}}),
                                                 BuildRecord({{"GoWord", "a2"}})}));
  const std::string b = Write("b.db", FileBytes({BuildRecord({{"GoWord", "b1"}})}));
  const std::string missing = dir() + kSeparator + "missing.db";
  const std::string columns = "--columns=Source,Record,GoWord";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;
  };
  const std::string create =
      "BEGIN;\nCREATE TABLE \"forums\" (\n  \"Source\" TEXT NOT NULL,\n  \"Record\" INTEGER NOT "
      "NULL,\n  \"GoWord\" TEXT NOT NULL,\n  PRIMARY KEY (\"Source\", \"Record\")\n);\n";
  const std::string rows = "INSERT INTO \"forums\" (\"Source\",\"Record\",\"GoWord\") VALUES\n('" +
                           a + "',1,'a1'),\n('" + a + "',2,'a2'),\n('" + b + "',1,'b1');\n";
  const Case cases[] = {
      {{columns, a, b},
       0,
       "{\"Source\":\"" + a + "\",\"Record\":1,\"GoWord\":\"a1\"}\n{\"Source\":\"" + a +
           "\",\"Record\":2,\"GoWord\":\"a2\"}\n{\"Source\":\"" + b +
           "\",\"Record\":1,\"GoWord\":\"b1\"}\n"},
      // Asked for with one FILE.
      {{"--columns=Source,GoWord", b}, 0, "{\"Source\":\"" + b + "\",\"GoWord\":\"b1\"}\n"},
      // Several FILEs bring Source first by themselves.
      {{"--columns=Record", a, b}, 0, "{\"Record\":1}\n{\"Record\":2}\n{\"Record\":1}\n"},
      {{"-f", "csv", columns, a, missing, b},
       2,
       "Source,Record,GoWord\r\n" + a + ",1,a1\r\n" + a + ",2,a2\r\n" + b + ",1,b1\r\n"},
      {{"-f", "sql", columns, a, b}, 0, create + rows + "COMMIT;\n"},
      // A FILE skipped: nothing stands, unless --keep-going.
      {{"-f", "sql", columns, a, missing, b}, 2, create + rows + "ROLLBACK;\n"},
      {{"-f", "sql", "--keep-going", columns, a, missing, b}, 2, create + rows + "COMMIT;\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << Shown(c.arguments) << result.err;
    EXPECT_EQ(result.out, c.out) << Shown(c.arguments);
    EXPECT_EQ(result.err, c.exit_code == 0 ? "" : "vintrell-export: " + missing + ": File not found\n")
        << Shown(c.arguments);
  }
  // With -o the file stands only when whole, or with --keep-going.
  const std::string target = dir() + kSeparator + "out.jsonl";
  EXPECT_EQ(RunProgram(kExporter, {"-o", target, columns, a, missing, b}).exit_code, 2);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(RunProgram(kExporter, {"-o", target, "--keep-going", columns, a, missing, b}).exit_code,
            2);
  EXPECT_EQ(ReadWholeFile(target), RunProgram(kExporter, {columns, a, b}).out);
}

}  // namespace
}  // namespace vintrell
