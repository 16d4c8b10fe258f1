/*
 * Runs ParseExportOptions over tables of argument lists, one table for accepted lines and one for
 * rejected ones. The accepted cases compare the parsed fields, the rejected ones the exact error
 * text, so rewording a message in the parser means changing it here too.
 */
#include "export/export_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ParseExportOptionsTest, ShortAndLongForms) {
  struct Case {
    std::vector<std::string_view> arguments;
    ExportFormat format;
    CodePage encoding;
    std::vector<std::string> forums;
    std::string file;
  };
  // Each case lists every compared field, so the defaults (JSON Lines, cp437, no forums) are
  // checked wherever an option is left out.
  const Case cases[] = {
      {{"f.db"}, ExportFormat::kJsonLines, CodePage::kCp437, {}, "f.db"},
      {{"-f", "csv", "f.db"}, ExportFormat::kCsv, CodePage::kCp437, {}, "f.db"},
      {{"-fjson", "f.db"}, ExportFormat::kJson, CodePage::kCp437, {}, "f.db"},
      {{"--format=csv", "-elatin1", "f.db"}, ExportFormat::kCsv, CodePage::kLatin1, {}, "f.db"},
      {{"f.db", "--encoding", "latin1"}, ExportFormat::kJsonLines, CodePage::kLatin1, {}, "f.db"},
      {{"--forum", "a", "--forum=b", "-"},
       ExportFormat::kJsonLines,
       CodePage::kCp437,
       {"a", "b"},
       "-"},
      {{"--", "-f"}, ExportFormat::kJsonLines, CodePage::kCp437, {}, "-f"},  // a file named -f
  };
  for (const Case& c : cases) {
    const ParsedExportOptions parsed = ParseExportOptions(c.arguments);
    // A parse error ends the test here, as the fields compared below would mean nothing after one.
    ASSERT_EQ(parsed.error, "") << c.arguments[0];
    EXPECT_EQ(parsed.options.format, c.format) << c.arguments[0];
    EXPECT_EQ(parsed.options.encoding, c.encoding) << c.arguments[0];
    EXPECT_EQ(parsed.options.forums, c.forums) << c.arguments[0];
    EXPECT_EQ(parsed.options.file, c.file) << c.arguments[0];
  }
}

TEST(ParseExportOptionsTest, Errors) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{}, "missing FILE"},
      {{"-x", "f"}, "unknown option '-x'"},
      {{"--form=csv", "f"}, "unknown option '--form=csv'"},  // no abbreviations
      {{"-hv", "f"}, "unknown option '-hv'"},                // no bundling
      {{"--format"}, "option '--format' needs a value"},
      {{"--encoding=utf8", "f"}, "unknown encoding 'utf8' (cp437 or latin1)"},
      {{"--lenient=1", "f"}, "option '--lenient' takes no value"},
      {{"a", "b"}, "more than one FILE given"},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the expected message because the first case has no arguments[0]
    // to print.
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << c.error;
  }
  // Help with no FILE must parse without the "missing FILE" error that the empty argument list
  // gives above.
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_TRUE(ParseExportOptions(help).options.help);
  EXPECT_EQ(ParseExportOptions(help).error, "");
}

}  // namespace
}  // namespace vintrell
