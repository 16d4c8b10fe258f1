/*
 * Makes the help text for all four pairings of the two optional formats and checks that the words
 * tied to a format appear exactly when it is on. The pairing is passed as arguments, so one test
 * binary covers them all. Each text is also walked line by line for its width.
 */
#include <string>

#include <gtest/gtest.h>

#include "export/cli/export_options.h"

namespace vintrell {
namespace {

bool Mentions(const std::string& text, const std::string& word) {
  return text.find(word) != std::string::npos;
}

// A build offers only the formats it has, and their options.
TEST(ExportHelp, OffersOnlyTheFormatsTheBuildHas) {
  struct Build {
    bool sqlite;
    bool xlsx;
  };
  for (const Build build :
       {Build{true, true}, Build{true, false}, Build{false, true}, Build{false, false}}) {
    const std::string help = ExportHelp(build.sqlite, build.xlsx);
    // Names the failing pairing: "10" is SQLite without XLSX.
    const std::string shown = std::to_string(build.sqlite) + std::to_string(build.xlsx);
    EXPECT_EQ(Mentions(help, "sqlite"), build.sqlite) << shown;
    EXPECT_EQ(Mentions(help, "SQLite"), build.sqlite) << shown;
    // The dashes matter: --schema's text says "replace" in every build.
    EXPECT_EQ(Mentions(help, "--replace"), build.sqlite) << shown;
    EXPECT_EQ(Mentions(help, "--append"), build.sqlite) << shown;
    EXPECT_EQ(Mentions(help, "xlsx"), build.xlsx) << shown;
    EXPECT_EQ(Mentions(help, "sheet"), build.xlsx) << shown;
    for (const std::string option : {"--format", "--check", "--dialect", "--table", "--version"}) {
      EXPECT_TRUE(Mentions(help, option)) << shown << option;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80U) << shown << help.substr(start, end - start);
    }
    // Holds only if the text ends with a newline; otherwise the last line went unmeasured.
    EXPECT_EQ(start, help.size()) << shown;
  }
}

}  // namespace
}  // namespace vintrell
