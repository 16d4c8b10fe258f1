// vintrell-export -f xlsx -o FILE read back by openpyxl, every cell against
// the JSON export. A machine without openpyxl skips these, unless
// VINTRELL_REQUIRE_DATABASES is set (as CI sets it): then they fail.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/database_clients.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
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

// Texts a spreadsheet gets wrong: what looks like a formula, a number with
// a leading zero, a date, CR LF, TAB and other control bytes, 8-bit bytes,
// a NUL; flag bytes other than 0 and 1, an unnamed code.
std::vector<RecordBytes> Fixtures() {
  return {
      BuildRecord({{"ForumName", "=SUM(A1:A9)"},
                   {"GoWord", "0123"},
                   {"Service", "1/2"},
                   {"Path", "C:\\OZ\\+1"},
                   {"SavFile", std::string("a\r\nb\tc\x01\x1b\x7f\x0b;")},
                   {"UserName", "Caf\x82 \xe9t\xe9"},
                   {"RemDupes", 7},
                   {"QuickScan", "@cmd -2 'x'"},
                   {"PurgeCount", 255}}),
      BuildRecord({{"ForumName", std::string("ab\0cd", 5)}, {"Method", 9}, {"PurgeBy", 3}}),
      BuildRecord({{"ForumName", std::string(40, 'W')}}),
  };
}

class XlsxFile : public FolderTest {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: openpyxl runs on the host";
#else
    python_ = PythonWithOpenpyxl();
    if (python_.empty()) {
      if (DatabasesRequired()) {
        FAIL() << "openpyxl is not installed";
      }
      GTEST_SKIP() << "no openpyxl on this machine";
    }
#endif
  }
  std::string python_;
};

TEST_F(XlsxFile, OpenpyxlReadsEveryCellAsTheJsonExportHasIt) {
#ifndef VINTRELL_HAVE_XLSX
  GTEST_SKIP() << "-f xlsx is not in this build";
#endif
  const std::string input = Write("FORUMS.DB", FileBytes(Fixtures()));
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
    EXPECT_NE(exported.err.find("texts of 1 records hold NUL bytes, written as U+2400 in the "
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
    EXPECT_EQ(check.out, "3 records match\n") << check.err;
  }
}

TEST_F(XlsxFile, ATextThatSpellsAnEscapeIsStoredAsTyped) {
#ifndef VINTRELL_HAVE_XLSX
  GTEST_SKIP() << "-f xlsx is not in this build";
#endif
  // Readers take _x0041_ in a string for "A": the underscore of such a
  // text is itself written as the escape _x005F_.
  const std::string input =
      Write("FORUMS.DB", FileBytes({BuildRecord({{"ForumName", "x_x0041_y _x12_ _xZZZZ_"}})}));
  const std::string book = dir() + "/book.xlsx";
  ASSERT_EQ(RunProgram(kExporter, {"-f", "xlsx", "-o", book, input}).exit_code, 0);
  const RunResult strings = RunProgram(
      "/usr/bin/env", {python_, "-c",
                       "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
                       "'xl/worksheets/sheet1.xml').decode())",
                       book});
  EXPECT_NE(strings.out.find("<t>x_x005F_x0041_y _x12_ _xZZZZ_</t>"), std::string::npos)
      << strings.out;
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
#ifndef VINTRELL_HAVE_XLSX
  GTEST_SKIP() << "-f xlsx is not in this build";
#endif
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
