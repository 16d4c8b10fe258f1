/*
 * Runs argument lists through ParseImportOptions and checks the options or the exact message that
 * come back. One test covers accepted spellings and defaults, the other a table of refused command
 * lines. Cases that need -f sqlite to be accepted run only where kHaveSqlite is true.
 */
#include "import/import_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/cli/export_options.h"

namespace vintrell {
namespace {

// Lets a test write its arguments as a braced list; the vector lives until the call has returned.
ParsedImportOptions Parse(std::vector<std::string_view> arguments) {
  return ParseImportOptions(arguments);
}

TEST(ImportOptionsTest, ReadsEveryOptionInEachSpelling) {
  const ParsedImportOptions short_forms = Parse({"-fcsv", "-e", "cp850", "-oout.db", "in.csv"});
  ASSERT_EQ(short_forms.error, "");
  EXPECT_EQ(short_forms.options.format, ImportFormat::kCsv);
  EXPECT_EQ(short_forms.options.encoding, CodePage::kCp850);
  EXPECT_EQ(short_forms.options.output, "out.db");
  EXPECT_EQ(short_forms.options.file, "in.csv");
  // After "--" an argument that starts with a dash is a file name, so "-in" is the FILE here.
  const ParsedImportOptions long_forms =
      Parse({"--format=json", "--encoding", "latin1", "--output", "out.db", "--", "-in"});
  ASSERT_EQ(long_forms.error, "");
  EXPECT_EQ(long_forms.options.format, ImportFormat::kJson);
  EXPECT_EQ(long_forms.options.encoding, CodePage::kLatin1);
  EXPECT_EQ(long_forms.options.file, "-in");
  const ParsedImportOptions defaults = Parse({"-o", "out.db"});
  ASSERT_EQ(defaults.error, "");
  EXPECT_EQ(defaults.options.format, ImportFormat::kJsonLines);
  EXPECT_EQ(defaults.options.file, "-");
  // Without SQLite the format itself is refused, so the table name could not be checked.
  if (kHaveSqlite) {
    const ParsedImportOptions sqlite = Parse({"-f", "sqlite", "--table", "t_1", "-o", "o", "d"});
    ASSERT_EQ(sqlite.error, "");
    EXPECT_EQ(sqlite.options.table, "t_1");
  }
}

TEST(ImportOptionsTest, UsageErrorsSayWhatIsWrong) {
  // Whole messages are compared, so a new format or code page changes the lists expected here.
  // "xml" is not near a known name and gets no suggestion, while "jsno" does.
  const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
      {{"in.json"}, "no -o FILE: the forum file to write"},
      {{"-o", "-"},
       "-o needs a file name: a forum file is written to a file, never to "
       "standard output"},
      {{"-f", "xml", "-o", "o"}, "unknown format 'xml' (jsonl, json, csv or sqlite)"},
      {{"-e", "cp1252", "-o", "o"},
       "unknown encoding 'cp1252' (cp437, cp850, cp852, cp865, cp866 or latin1)"},
      {{"--table", "t", "-o", "o"}, "--table is for -f sqlite only"},
      {{"-o", "o", "a", "b"}, "more than one FILE: an import reads one"},
      {{"--raw", "-o", "o"}, "unknown option '--raw'"},
      {{"--help=x"}, "option '--help' takes no value"},
      {{"-o"}, "option '-o' needs a value"},
      // The exporter's parser: one value per option, the nearest name.
      {{"-f", "csv", "-f", "json", "-o", "o"},
       "-f is given twice with different values: 'csv' and 'json'"},
      {{"--ouput", "o"}, "unknown option '--ouput'; did you mean --output?"},
      {{"-f", "jsno", "-o", "o"},
       "unknown format 'jsno' (jsonl, json, csv or sqlite); did you mean json?"},
  };
  for (const auto& [arguments, error] : cases) {
    // The first argument labels a failure, so a case needs at least one.
    EXPECT_EQ(Parse(arguments).error, error) << arguments[0];
  }
  if (kHaveSqlite) {
    EXPECT_EQ(Parse({"-f", "sqlite", "-o", "o"}).error,
              "-f sqlite reads a database file by name, not standard input");
    // The rest of this command line is valid, which leaves the table name "1x" as the cause; its
    // wording is not pinned.
    EXPECT_NE(Parse({"-f", "sqlite", "--table", "1x", "-o", "o", "d"}).error, "");
  }
}

}  // namespace
}  // namespace vintrell
