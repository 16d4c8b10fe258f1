// The README's list of vintrell-export's options and its table of exit
// codes say what --help says: every option once, every code with the
// help's own words for it.
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/program_runner.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

// The part of `text` from the line `heading` to the next heading of any
// level.
std::string Section(const std::string& text, const std::string& heading) {
  const std::size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n#", start + heading.size() + 2);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The -x and --name options in `names`.
std::set<std::string> OptionsNamed(const std::string& names) {
  static const std::regex option("(^|[^-a-z])(--?[a-z][a-z-]*)");
  std::set<std::string> found;
  for (std::sregex_iterator it(names.begin(), names.end(), option), end; it != end; ++it) {
    found.insert((*it)[2]);
  }
  return found;
}

// The table rows of `section`, each as its first cell and the rest, with
// Markdown's backquotes dropped and its escaped bars as plain ones.
std::map<std::string, std::string> Rows(std::string section) {
  std::erase(section, '`');
  for (std::size_t at; (at = section.find("\\|")) != std::string::npos;) {
    section.replace(at, 2, "/");
  }
  static const std::regex row("\n\\| ([^|]+) \\| (.*) \\|(?=\n)");
  std::map<std::string, std::string> rows;
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
    rows[(*it)[1]] = (*it)[2];
  }
  return rows;
}

TEST(Readme, OptionsAndExitCodesAreTheHelps) {
  const RunResult help = RunProgram(kExporter, {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  const std::string readme = ReadWholeFile(std::string(VINTRELL_SOURCE_DIR) + "/README.md");
  const std::string exporter = readme.substr(readme.find("\n## vintrell-export"));

  // Options: the first column of the help's option lines, and the README's.
  std::set<std::string> helps;
  static const std::regex option_line("\n(  -[a-z], --[a-z-]+|      --[a-z-]+)");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), option_line), end; it != end;
       ++it) {
    const std::set<std::string> named = OptionsNamed((*it)[1]);
    helps.insert(named.begin(), named.end());
  }
  std::set<std::string> readmes;
  for (const auto& [names, what] : Rows(Section(exporter, "### Options"))) {
    if (names == "option") continue;  // the heading
    const std::set<std::string> named = OptionsNamed(names);
    EXPECT_FALSE(named.empty()) << names;
    readmes.insert(named.begin(), named.end());
  }
  EXPECT_GT(helps.size(), 25U);
#if defined(VINTRELL_HAVE_SQLITE) && defined(VINTRELL_HAVE_XLSX)
  EXPECT_EQ(readmes, helps);
#else
  // This build leaves formats out of its help; the README has them all.
  for (const std::string& option : helps) EXPECT_TRUE(readmes.contains(option)) << option;
#endif

  // Exit codes: the help's sentence, split at each ", N ".
  const std::size_t from = help.out.find("Exit codes: ");
  ASSERT_NE(from, std::string::npos);
  std::string sentence = help.out.substr(from + 12, help.out.find(". ", from) - from - 12);
  std::replace(sentence.begin(), sentence.end(), '\n', ' ');
  static const std::regex code("(\\d+) (.*?)(?=, \\d+ |$)");
  std::map<std::string, std::string> help_codes;
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), code), end; it != end; ++it) {
    help_codes[(*it)[1]] = (*it)[2];
  }
  std::map<std::string, std::string> readme_codes = Rows(Section(exporter, "### Exit codes"));
  readme_codes.erase("code");  // the heading
  EXPECT_EQ(help_codes.size(), 7U) << sentence;
  ASSERT_EQ(readme_codes.size(), help_codes.size());
  for (const auto& [number, meaning] : help_codes) {
    EXPECT_NE(readme_codes[number].find(meaning), std::string::npos)
        << number << ": the README says \"" << readme_codes[number] << "\", the help \"" << meaning
        << "\"";
  }
}

}  // namespace
}  // namespace vintrell
