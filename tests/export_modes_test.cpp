// vintrell-export's modes with the options around them: --check into a
// file, the options a mode takes and those it refuses.
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "tests/fault_preloading.h"
#include "tests/folder_test.h"
#include "tests/portable_sql.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

using ExportModes = FolderTest;

// Joins the arguments for failure messages. The blank after the last one keeps it apart from the
// error text streamed behind it.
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
  const std::string sound =
      Write("sound.db", FileBytes({BuildRecord({{"ForumName", "S"}, {"GoWord", "s"}})}));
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
  const std::string sound =
      Write("sound.db", FileBytes({BuildRecord({{"ForumName", "S"}, {"GoWord", "s"}})}));
  const std::string flagged = Write("flagged.db", FlaggedFile());
  const RunResult result = RunProgram(kExporter, {"--check", "-o", flagged, sound, flagged});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vintrell-export: " + flagged + ": is also the input\n");
  EXPECT_EQ(ReadWholeFile(flagged), FlaggedFile());
}

// Standard input read from the -o target is the target too, in every
// mode: refused before a byte of the report or export is written.
TEST_F(ExportModes, StandardInputThatIsTheTargetIsRefusedInEveryMode) {
  const std::string flagged = Write("flagged.db", FlaggedFile());
  const std::vector<std::vector<std::string>> modes = {
      {"--check"}, {"--check", "-f", "jsonl"}, {"--info"}, {"-f", "csv"}, {}};
  for (const std::vector<std::string>& mode : modes) {
    WriteWholeFile(flagged, FlaggedFile());
    std::vector<std::string> arguments = mode;
    arguments.insert(arguments.end(), {"-o", flagged, "-"});
    const RunResult result = RunProgram(kExporter, arguments, {.stdin_path = flagged});
    EXPECT_EQ(result.exit_code, 2) << Shown(arguments) << result.err;
    EXPECT_EQ(result.out, "") << Shown(arguments);
    EXPECT_EQ(result.err, "vintrell-export: " + flagged + ": is also the input\n")
        << Shown(arguments);
    EXPECT_TRUE(ReadWholeFile(flagged) == FlaggedFile())
        << "the input was written: " << Shown(arguments);
  }
}

#ifndef _WIN32
// A named pipe as FILE beside an existing target: whether it is the target
// is told by its status, never by an open that would take its writer's
// bytes (the check then waited for ever on a pipe with no writer left).
TEST_F(ExportModes, CheckOpensANamedPipeOnceWithAnExistingTarget) {
  const std::string forums = Write("forums.db", FlaggedFile());
  const std::string target = Write("report.txt", "old report\n");
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> environment = Preloading({"VINTRELL_TRACE_READ_OPENS=" + fifo});
  // The writer opens the pipe after the check has started; the bound ends
  // a check that would wait for ever.
  const RunResult result =
      RunProgram("/bin/bash",
                 {"-c", "timeout 20 '" + kExporter + "' --check -o '" + target + "' '" + fifo +
                            "' & cat '" + forums + "' > '" + fifo + "'; wait $!"},
                 {.environment = environment});
  EXPECT_EQ(result.exit_code, 6) << result.err;
  EXPECT_EQ(result.err, "opened " + fifo + " for reading\n");
  EXPECT_NE(ReadWholeFile(target).find("flag 2, not 0 or 1"), std::string::npos);
}
#endif

// A build without a format's library refuses it before anything else.
#ifdef VINTRELL_HAVE_SQLITE
constexpr bool kSqliteInBuild = true;
#else
constexpr bool kSqliteInBuild = false;
#endif
#ifdef VINTRELL_HAVE_XLSX
constexpr bool kXlsxInBuild = true;
#else
constexpr bool kXlsxInBuild = false;
#endif

TEST_F(ExportModes, CheckRefusesWhatItHasNoUseFor) {
  const std::string path = Write("forums.db", FlaggedFile());
  const std::string target = dir() + kSeparator + "x";
  const std::string only = ", which takes only -f, -o, -d, --no-header, --bom and --eol";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      // A database or a spreadsheet is no report.
      {{"--check", "-f", "sqlite", "-o", target + ".db", path},
       kSqliteInBuild ? "--check writes text, jsonl, json or csv, not -f sqlite"
                      : "-f sqlite is not in this build (made without the SQLite library)"},
      {{"--check", "-f", "xlsx", "-o", target + ".xlsx", path},
       kXlsxInBuild ? "--check writes text, jsonl, json or csv, not -f xlsx"
                    : "-f xlsx is not in this build (made without libxlsxwriter)"},
      {{"--check", "-f", "sql", path}, "--check writes text, jsonl, json or csv, not -f sql"},
      // Options of the record formats.
      {{"--check", "--names", "snake", path}, "--names has no effect with --check" + only},
      {{"--check", "--batch", "5", path}, "--batch has no effect with --check" + only},
      {{"--check", "--schema", "none", path}, "--schema has no effect with --check" + only},
      {{"--check", "--dialect", "postgresql", path}, "--dialect has no effect with --check" + only},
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
    EXPECT_EQ(result.err,
              "vintrell-export: " + c.message + "\nvintrell-export: try 'vintrell-export --help'\n")
        << Shown(c.arguments);
  }
  EXPECT_FALSE(std::filesystem::exists(target + ".db"));
  EXPECT_FALSE(std::filesystem::exists(target + ".xlsx"));
}

TEST_F(ExportModes, SeveralFilesGoInOneDocumentEachRecordWithItsSource) {
  const std::string a =
      Write("a.db", FileBytes({BuildRecord({{"GoWord", "a1"}}), BuildRecord({{"GoWord", "a2"}})}));
  const std::string b = Write("b.db", FileBytes({BuildRecord({{"GoWord", "b1"}})}));
  const std::string missing = dir() + kSeparator + "missing.db";
  // The paths as JSON strings hold them: a Windows path's "\\" doubled.
  const auto json = [](std::string text) {
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
      text.insert(at, 1, '\\');
    }
    return text;
  };
  const std::string ja = json(a);
  const std::string jb = json(b);
  const std::string columns = "--columns=Source,Record,GoWord";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;
  };
  const std::string create =
      kPortableSqlHead +
      "BEGIN;\nCREATE TABLE \"forums\" (\n  \"Source\" TEXT NOT NULL,\n  \"Record\" INTEGER NOT "
      "NULL,\n  \"GoWord\" TEXT NOT NULL,\n  PRIMARY KEY (\"Source\", \"Record\")\n);\n";
  const std::string rows = "INSERT INTO \"forums\" (\"Source\",\"Record\",\"GoWord\") VALUES\n('" +
                           a + "',1,'a1'),\n('" + a + "',2,'a2'),\n('" + b + "',1,'b1');\n";
  const Case cases[] = {
      {{columns, a, b},
       0,
       "{\"Source\":\"" + ja + "\",\"Record\":1,\"GoWord\":\"a1\"}\n{\"Source\":\"" + ja +
           "\",\"Record\":2,\"GoWord\":\"a2\"}\n{\"Source\":\"" + jb +
           "\",\"Record\":1,\"GoWord\":\"b1\"}\n"},
      // Asked for with one FILE.
      {{"--columns=Source,GoWord", b}, 0, "{\"Source\":\"" + jb + "\",\"GoWord\":\"b1\"}\n"},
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
    EXPECT_EQ(result.err,
              c.exit_code == 0 ? "" : "vintrell-export: " + missing + ": File not found\n")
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

// A host name is bytes: one that is not UTF-8 is shown as Latin-1, the
// same in every format that shows it (as Source or as the path), and
// never as its raw bytes, which would make the output invalid UTF-8.
TEST_F(ExportModes, ASourceThatIsNotUtf8IsShownAsLatin1Everywhere) {
  SKIP_UNLESS_POSIX("a file name that is not UTF-8 (Windows names are UTF-16)");
  const std::string latin1 = Write("caf\xe9.db", FlaggedFile());
  const std::string shown = dir() + kSeparator + "caf\xc3\xa9.db";
  const std::string columns = "--columns=Source,GoWord";
  const std::vector<std::vector<std::string>> cases = {
      {columns, latin1},
      {"-f", "json", columns, latin1},
      {"-f", "csv", columns, latin1},
      {"-f", "sql", columns, latin1},
      {"-f", "sql", "--dialect", "postgresql", columns, latin1},
      {"--info", latin1},
      {"--check", latin1},
      {"--check", "-f", "jsonl", latin1},
      {"--check", "-f", "csv", latin1},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const RunResult result = RunProgram(kExporter, arguments);
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 6) << Shown(arguments) << result.err;
    EXPECT_NE(result.out.find(shown), std::string::npos) << Shown(arguments) << result.out;
    EXPECT_EQ(result.out.find('\xe9'), std::string::npos) << Shown(arguments) << result.out;
  }
}

// CSV ends its lines in CR LF as RFC 4180 has it; --eol lf in LF alone,
// in every mode that writes CSV. No text of the fixture holds a CR.
TEST_F(ExportModes, CsvLineEndsAreChosenWithEol) {
  const std::string path = Write("forums.db", FlaggedFile());
  const std::vector<std::vector<std::string>> modes = {
      {"-f", "csv", path},           {"-f", "csv", "--raw", "--bom", path},
      {"--info", "-f", "csv", path}, {"--check", "-f", "csv", path},
      {"--fields", "-f", "csv"},
  };
  for (const std::vector<std::string>& mode : modes) {
    const RunResult crlf = RunProgram(kExporter, mode);
    ASSERT_LE(crlf.exit_code, 6) << Shown(mode) << crlf.err;
    ASSERT_NE(crlf.out.find("\r\n"), std::string::npos) << Shown(mode);
    std::string lf = crlf.out;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    ASSERT_EQ(lf.find('\r'), std::string::npos) << Shown(mode);
    for (const std::string eol : {"crlf", "lf"}) {
      std::vector<std::string> chosen = mode;
      chosen.insert(chosen.begin(), {"--eol", eol});
      const RunResult run = RunProgram(kExporter, chosen);
      EXPECT_EQ(run.exit_code, crlf.exit_code) << Shown(chosen) << run.err;
      EXPECT_EQ(run.out, eol == "lf" ? lf : crlf.out) << Shown(chosen);
    }
  }
}

// Every line of --help fits a terminal of 80 columns.
TEST_F(ExportModes, HelpLinesFitEightyColumns) {
  const RunResult help = RunProgram(kExporter, {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  std::size_t start = 0;
  std::size_t lines = 0;
  // Only text that ends in a line feed counts as a line here. Whatever follows the last one leaves
  // start short of the end, which the check after the loop catches.
  for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = help.out.substr(start, end - start);
    EXPECT_LE(line.size(), 80U) << line;
    // A tab counts as one character in the length above but can take up to eight columns, so a
    // line with tabs could pass and still be too wide.
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    ++lines;
  }
  EXPECT_EQ(start, help.out.size()) << "the last line ends";
  // Without a least number of lines, an empty or cut-off help text would pass the loop unnoticed.
  EXPECT_GT(lines, 40U);
}

// --help offers the formats this build has, and only those: a build made
// without a library (the Windows one has neither) refuses its format.
TEST_F(ExportModes, HelpOffersOnlyTheFormatsOfThisBuild) {
#ifdef VINTRELL_HAVE_SQLITE
  constexpr bool kSqlite = true;
#else
  constexpr bool kSqlite = false;
#endif
#ifdef VINTRELL_HAVE_XLSX
  constexpr bool kXlsx = true;
#else
  constexpr bool kXlsx = false;
#endif
  const RunResult help = RunProgram(kExporter, {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  // A phrase may wrap onto the next, indented line, as the build's formats
  // change the help's lines.
  std::string flowed;
  for (const char c : help.out) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || flowed.empty() || flowed.back() != ' ') flowed += blank ? ' ' : c;
  }
  struct Case {
    std::string text;
    bool shown;
  };
  const Case cases[] = {
      {"also sqlite", kSqlite},
      {"(a database file)", kSqlite},
      {"SQLite (-f sqlite -o FILE", kSqlite},
      {"--replace", kSqlite},
      {"--append", kSqlite},
      {"xlsx (a spreadsheet)", kXlsx},
      {"jsonl (default), json, csv", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flowed.find(c.text) != std::string::npos, c.shown) << c.text << " in\n" << help.out;
  }
  // Not a word of a format the build lacks, in any case.
  const std::string lowered = Lowered(help.out);
  EXPECT_EQ(lowered.find("sqlite") != std::string::npos, kSqlite) << help.out;
  EXPECT_EQ(lowered.find("xlsx") != std::string::npos, kXlsx) << help.out;
  const RunResult unknown = RunProgram(kExporter, {"-f", "yaml", "x.db"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.err.find("sqlite") != std::string::npos, kSqlite) << unknown.err;
  EXPECT_EQ(unknown.err.find("xlsx") != std::string::npos, kXlsx) << unknown.err;
}

}  // namespace
}  // namespace vintrell
