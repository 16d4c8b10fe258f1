// vintrell-export -f xlsx -o FILE read back by openpyxl, every cell against
// the JSON export. A machine without openpyxl skips these, unless
// VINTRELL_REQUIRE_DATABASES is set (as CI sets it): then they fail.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/awkward_records.h"
#include "tests/database_clients.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "tests/missing_tools.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;
const std::string kTableCheck = std::string(VINTRELL_SOURCE_DIR) + "/tests/table_check.py";

// The Python that has openpyxl: the one PATH finds, else the system's own,
// where Debian's python3-openpyxl puts it. Empty when neither has it.
[[maybe_unused]] std::string PythonWithOpenpyxl() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    if (RunProgram("/bin/sh", {"-c", std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1"})
            .exit_code == 0) {
      return python;
    }
  }
  return "";
}

// The shared awkward records (quotes, CR LF, TAB and other control bytes,
// 8-bit bytes, a NUL, lengths that lie; flag bytes other than 0 and 1, an
// unnamed code), then what a spreadsheet alone gets wrong: what looks like
// a formula, a number with a leading zero or a date, a name that fills its
// room, and texts that spell the format's escapes.
std::vector<RecordBytes> Fixtures() {
  std::vector<RecordBytes> records = awkward::AwkwardRecords();
  records.push_back(BuildRecord({{"ForumName", "=SUM(A1:A9)"},
                                 {"GoWord", "0123"},
                                 {"Service", "1/2"},
                                 {"Path", "C:\\OZ\\+1"},
                                 {"QuickScan", "@cmd -2 'x'"}}));
  records.push_back(BuildRecord({{"ForumName", std::string(40, 'W')}}));
  // Beside the control byte one stands for: each must read back as typed.
  records.push_back(BuildRecord({{"ForumName", "_x000D_ or \r"},
                                 {"GoWord", "_x2_"},
                                 {"Service", "_xb_"},
                                 {"Path", "_x1A_ _x005F_ _x0041_"},
                                 {"UserName", "a_x005F_x000D_b"}}));
  return records;
}

// Ends a test of -f xlsx in a build made without libxlsxwriter.
#ifdef VINTRELL_HAVE_XLSX
#define REQUIRE_XLSX_FORMAT() static_cast<void>(0)
#else
#define REQUIRE_XLSX_FORMAT() SKIP_MISSING("-f xlsx in this build", MustNotSkip::kDatabases)
#endif

class XlsxFile : public FolderTest {
 protected:
  void SetUp() override {
    SKIP_UNLESS_POSIX("openpyxl runs on the host");
    python_ = PythonWithOpenpyxl();
    if (python_.empty()) SKIP_MISSING("Python's openpyxl", MustNotSkip::kDatabases);
  }
  // One member of the book's zip, as text.
  std::string ZipMember(const std::string& book, const std::string& member) const {
    const std::string script =
        "import sys, zipfile; "
        "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())";
    return RunProgram("/usr/bin/env", {python_, "-c", script, book, member}).out;
  }

  std::string python_;
};

TEST_F(XlsxFile, OpenpyxlReadsEveryCellAsTheJsonExportHasIt) {
  REQUIRE_XLSX_FORMAT();
  const std::vector<RecordBytes> records = Fixtures();
  const std::string input = Write("FORUMS.DB", FileBytes(records));
  struct Case {
    std::vector<std::string> options;
    std::string sheet;
  };
  const std::vector<Case> cases = {
      {{"--raw"}, "forums"},
      {{"-e", "cp850"}, "archive_1995"},
      {{"--names", "snake", "--columns", "PurgeBy,Raw,ForumName,RemDupes"}, "forums"},
  };
  for (const Case& c : cases) {
    const std::string book = dir() + "/book" + std::to_string(c.options.size()) + ".xlsx";
    std::vector<std::string> arguments = {"-f", "xlsx", "-o", book};
    if (c.sheet != "forums") arguments.insert(arguments.end(), {"--table", c.sheet});
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(input);
    const RunResult exported = RunProgram(kExporter, arguments);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // The NUL, and the NULs a lying length runs on through.
    EXPECT_NE(exported.err.find("texts of 2 records hold NUL bytes, written as U+2400 in the "
                                "spreadsheet"),
              std::string::npos)
        << exported.err;
    std::vector<std::string> json = {"-f", "json"};
    json.insert(json.end(), c.options.begin(), c.options.end());
    json.push_back(input);
    const std::string expected = Write("expected.json", RunProgram(kExporter, json).out);
    const RunResult check =
        RunProgram("/usr/bin/env", {python_, kTableCheck, "xlsx", book, c.sheet, expected});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, std::to_string(records.size()) + " records match\n") << check.err;
  }
}

TEST_F(XlsxFile, ATextThatSpellsAnEscapeIsStoredAsTyped) {
  REQUIRE_XLSX_FORMAT();
  // Readers take _x0041_ in a string for "A", and Calc also _x2_, _xb_ and
  // _x1A_: the underscore of a text that spells _x, 1 to 4 hex digits and
  // _ is itself written as the escape _x005F_. Anything else is as typed.
  const std::pair<std::string, std::string> texts[] = {
      {"x_x0041_y", "x_x005F_x0041_y"}, {"_x12_", "_x005F_x12_"},
      {"_x2_", "_x005F_x2_"},           {"_xb_ _x1A_", "_x005F_xb_ _x005F_x1A_"},
      {"_x_x1_", "_x_x005F_x1_"},       {"_xZZZZ_ _x12345_ _x_ x_", "_xZZZZ_ _x12345_ _x_ x_"},
      {"a_x005F_b", "a_x005F_x005F_b"},
  };
  const std::string book = dir() + "/book.xlsx";
  for (const auto& [typed, stored] : texts) {
    const std::string input = Write("FORUMS.DB", FileBytes({BuildRecord({{"ForumName", typed}})}));
    ASSERT_EQ(RunProgram(kExporter, {"-f", "xlsx", "-o", book, input}).exit_code, 0);
    const std::string sheet = ZipMember(book, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<t>" + stored + "</t>"), std::string::npos) << typed << sheet;
  }
}

// LibreOffice Calc, headless, turns the sheet into CSV as it shows it:
// flags TRUE and FALSE in every row, and texts that spell escapes of 1 to 4
// digits as typed. Skipped where LibreOffice is not installed, unless
// VINTRELL_REQUIRE_DATABASES is set.
TEST_F(XlsxFile, CalcShowsFlagsAndTextsAsExported) {
  REQUIRE_XLSX_FORMAT();
  const std::string soffice = ToolPath("soffice");
  if (soffice.empty()) SKIP_MISSING("LibreOffice (soffice)", MustNotSkip::kDatabases);
  const std::string input = Write(
      "FORUMS.DB",
      FileBytes({BuildRecord(
                     {{"ForumName", "a_x2_b _xb_ _x1A_"}, {"GoWord", "_x000D_"}, {"RemDupes", 1}}),
                 BuildRecord({{"Pass1Active", 1}}), BuildRecord({})}));
  const std::string book = dir() + "/book.xlsx";
  const RunResult exported = RunProgram(
      kExporter,
      {"-f", "xlsx", "--columns", "ForumName,GoWord,RemDupes,Pass1Active", "-o", book, input});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // A profile of the test's own, so that runs side by side never meet.
  std::string profile = "file://" + dir() + "/calc profile";
  for (std::size_t at = profile.find(' '); at != std::string::npos; at = profile.find(' ', at)) {
    profile.replace(at, 1, "%20");
  }
  const RunResult converted = RunProgram(soffice,
                                         {"-env:UserInstallation=" + profile, "--headless",
                                          "--convert-to", "csv", "--outdir", dir() + "/calc", book},
                                         {.working_directory = dir()});
  ASSERT_EQ(converted.exit_code, 0) << converted.out << converted.err;
  EXPECT_EQ(ReadWholeFile(dir() + "/calc/book.csv"),
            "ForumName,GoWord,RemDupes,Pass1Active\n"
            "a_x2_b _xb_ _x1A_,_x000D_,TRUE,FALSE\n"
            ",,FALSE,TRUE\n"
            ",,FALSE,FALSE\n");
}

// The book records when it was made: SOURCE_DATE_EPOCH, where set, is that
// time, so that two exports of a file are the same bytes; one that is not
// a count of seconds is refused before a file is made.
TEST_F(XlsxFile, SourceDateEpochIsTheCreationTime) {
  REQUIRE_XLSX_FORMAT();
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const auto made_at = [&](const std::string& book, const std::string& epoch) {
    return RunProgram(kExporter, {"-f", "xlsx", "-o", dir() + "/" + book, input},
                      {.environment = {"SOURCE_DATE_EPOCH=" + epoch}});
  };
  for (const std::string book : {"first.xlsx", "second.xlsx"}) {
    const RunResult made = made_at(book, "1700000000");
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  const std::string first = ReadWholeFile(dir() + "/first.xlsx");
  EXPECT_TRUE(first == ReadWholeFile(dir() + "/second.xlsx"));
  const std::string core = ZipMember(dir() + "/first.xlsx", "docProps/core.xml");
  EXPECT_NE(core.find(">2023-11-14T22:13:20Z<"), std::string::npos) << core;
  // The library's "now" for 0 is not taken: the second after stands in.
  ASSERT_EQ(made_at("zero.xlsx", "0").exit_code, 0);
  const std::string zero = ZipMember(dir() + "/zero.xlsx", "docProps/core.xml");
  EXPECT_NE(zero.find(">1970-01-01T00:00:01Z<"), std::string::npos) << zero;
  for (const std::string bad : {"soon", "-1", "1e9", " 1", "99999999999999999999"}) {
    const RunResult refused = made_at("bad.xlsx", bad);
    EXPECT_EQ(refused.exit_code, 1) << bad;
    EXPECT_EQ(refused.err, "vintrell-export: SOURCE_DATE_EPOCH '" + bad +
                               "' is not a count of seconds since 1970\n")
        << bad;
    EXPECT_FALSE(std::filesystem::exists(dir() + "/bad.xlsx"));
  }
}

TEST_F(XlsxFile, AFailedExportMakesNoFileAndUsageErrorsSaySo) {
  const std::string ragged = Write("RAGGED.DB", SomeForums(3) + "left over");
  const std::string book = dir() + "/book.xlsx";
  const RunResult failed = RunProgram(kExporter, {"-f", "xlsx", "-o", book, ragged});
#ifdef VINTRELL_HAVE_XLSX
  EXPECT_EQ(failed.exit_code, 3) << failed.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()),
                          std::filesystem::directory_iterator()),
            1);
  // Names Excel refuses for a sheet: too long, or the one it keeps for
  // itself (A to Z folded).
  const std::pair<std::string, std::string> names[] = {
      {std::string(32, 't'), "longer than the 31 characters a sheet name takes"},
      {"History", "'History' is a sheet name Excel keeps for itself"},
      {"HISTORY", "'HISTORY' is a sheet name Excel keeps for itself"},
  };
  for (const auto& [name, reason] : names) {
    const RunResult refused =
        RunProgram(kExporter, {"-f", "xlsx", "-o", book, "--table", name, ragged});
    EXPECT_EQ(refused.exit_code, 1) << name;
    EXPECT_NE(refused.err.find(reason), std::string::npos) << refused.err;
  }
  EXPECT_EQ(RunProgram(kExporter, {"-f", "xlsx", "-o", book, "--table", "Histories",
                                   Write("ONE.DB", SomeForums(1))})
                .exit_code,
            0);
#else
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("-f xlsx is not in this build"), std::string::npos);
#endif
}

// A file whose size holds more records than a sheet is refused by its
// size, before a row is written (the file here is sparse: its records are
// never read), with no file left behind.
TEST_F(XlsxFile, AFileTooLargeForASheetIsRefusedByItsSize) {
  REQUIRE_XLSX_FORMAT();
  const std::string big = Write("BIG.DB", "");
  std::filesystem::resize_file(big, std::uintmax_t{1048576} * 640);
  const std::string book = dir() + "/book.xlsx";
  const RunResult refused = RunProgram(kExporter, {"-f", "xlsx", "-o", book, big});
  EXPECT_EQ(refused.exit_code, 4) << refused.err;
  EXPECT_EQ(refused.err, "vintrell-export: " + big +
                             ": too many records for one sheet: 1048576 of at most 1048575\n");
  EXPECT_FALSE(std::filesystem::exists(book));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace vintrell
