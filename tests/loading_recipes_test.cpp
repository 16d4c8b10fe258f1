// The recipes of docs/loading.md, run as a user would run them (through
// tests/recipe_check.py) on a file of texts that loaders get wrong, each
// compared value by value with the JSON Lines export. A recipe whose
// client is not installed is skipped, unless VINTRELL_REQUIRE_DATABASES is
// set (as CI sets it, having installed them): then it fails.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/folder_test.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;
const std::string kSourceDir = VINTRELL_SOURCE_DIR;

class LoadingRecipes : public FolderTest {};

TEST_F(LoadingRecipes, EveryRecipeGivesTheJsonLinesValues) {
  SKIP_UNLESS_POSIX("the clients run on the host, which wine cannot start");
  // Texts a loader left to guess changes: empty ones, words taken for
  // NULL, numbers with a leading zero or that fit a float, dates and times,
  // CR LF and TAB, quotes, 8-bit characters, spreadsheet escapes spelt out.
  const std::string input = Write(
      "FORUMS.DB", FileBytes({BuildRecord({{"ForumName", "NA"},
                                           {"GoWord", "NULL"},
                                           {"Service", "N/A"},
                                           {"Path", "C:\\OZ\\0123"},
                                           {"SavFile", "a\r\nb\tc \"q\" 'r',;"},
                                           {"ReadNew", "2026-12-22"},
                                           {"QuickScan", "12:30:00"},
                                           {"PermScript", "1e5"},
                                           {"UserName", "Caf\x82 _x000D_ _x2_"},
                                           {"RemDupes", 1},
                                           {"PurgeBy", 3},
                                           {"PurgeCount", 255},
                                           {"NewHmn", "950704"}}),
                              BuildRecord({}), BuildRecord({{"GoWord", "1-12"}, {"Method", 9}})}));
  // The system's Python, where Debian's packages put pandas and openpyxl.
  const std::string python =
      std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const RunResult checked =
      RunProgram("/usr/bin/env",
                 {python, kSourceDir + "/tests/recipe_check.py", kSourceDir + "/docs/loading.md",
                  input, std::filesystem::path(kExporter).parent_path().string(), dir()},
                 {.environment = {std::string("NODE_PATH=") + VINTRELL_LOADER_PACKAGES}});
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("pandas-csv: 3 records match"), std::string::npos) << checked.out;
}

}  // namespace
}  // namespace vintrell
