// The shell completions that the build writes from the option tables, run
// by the shells themselves: bash's function bound by `complete`, fish's
// `complete -C`, and zsh's file read by zsh. A shell that is not installed
// is skipped, unless VINTRELL_REQUIRE_SHELLS is set (as CI sets it).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/folder_test.h"
#include "tests/missing_tools.h"

namespace vintrell {
namespace {

// Checks the generated completions by loading them into each shell and comparing what the shell
// offers. The bash and fish tests run tables of unfinished command lines in the test's temporary
// folder, where forums.db gives file completion something to find. The zsh test has the files
// parsed and then searches the exporter's text for expected arguments. The format lists below
// follow the build's optional features, so a test expects just the formats that this build's
// programs offer.
const std::string kCompletions = VINTRELL_COMPLETIONS_DIR;

#if defined(VINTRELL_HAVE_SQLITE) && defined(VINTRELL_HAVE_XLSX)
// The order counts as well as the words: the bash test compares replies line by line, and the zsh
// test looks for this exact text inside the format argument.
const std::string kFormats = "jsonl json csv sql sqlite xlsx text";
#elif defined(VINTRELL_HAVE_SQLITE)
const std::string kFormats = "jsonl json csv sql sqlite text";
#elif defined(VINTRELL_HAVE_XLSX)
const std::string kFormats = "jsonl json csv sql xlsx text";
#else
const std::string kFormats = "jsonl json csv sql text";
#endif

#if defined(VINTRELL_HAVE_SQLITE)
const std::string kImportFormats = "jsonl json csv sqlite";
#else
const std::string kImportFormats = "jsonl json csv";
#endif

// One word a line.
std::string Lines(const std::string& words) {
  std::string lines;
  std::size_t start = 0;
  for (std::size_t end; (end = words.find(' ', start)) != std::string::npos; start = end + 1) {
    lines += words.substr(start, end - start) + "\n";
  }
  // No blank follows the last word, so the loop leaves it to be added here. An empty list must
  // give no line at all, not a lone newline.
  return words.empty() ? "" : lines + words.substr(start) + "\n";
}

// The name goes into the script unquoted, so pass a plain command name.
bool HaveShell(const std::string& shell) {
  return RunProgram("/bin/sh", {"-c", "command -v " + shell + " >/dev/null"}).exit_code == 0;
}

// A macro because SKIP_MISSING has to end the test body itself, which it could not do from inside
// a helper function. The do/while makes it one statement that takes a semicolon.
#define REQUIRE_SHELL(shell)                                          \
  do {                                                                \
    if (!HaveShell(shell)) SKIP_MISSING(shell, MustNotSkip::kShells); \
  } while (false)

using Completions = FolderTest;

TEST_F(Completions, BashCompletesOptionsValuesWordsAndFiles) {
  SKIP_UNLESS_POSIX("the POSIX shells");
  REQUIRE_SHELL("bash");
  // Completion looks at names, not contents, so an empty file will do.
  Write("forums.db", "");
  // The words as bash splits them (an = a word of its own), the last being
  // completed, and the replies one a line. (Outside a real completion
  // compopt fails, and so may the function; its replies are what count.)
  struct Case {
    std::vector<std::string> words;
    std::string replies;
  };
  const Case cases[] = {
      {{"vintrell-export", "--fo"}, "--format --forum"},
      {{"vintrell-export", "--keep"}, "--keep-going"},
      {{"vintrell-export", "-f", ""}, kFormats},
      {{"vintrell-export", "--format", "=", "js"}, "jsonl json"},
      {{"vintrell-export", "-e", "cp8"}, "cp850 cp852 cp865 cp866"},
      {{"vintrell-export", "-f", "sql", "--dialect", "p"}, "portable postgresql"},
      {{"vintrell-export", "--forum", "fo"}, ""},      // a GO word: nothing offered
      {{"vintrell-export", "-o", "fo"}, "forums.db"},  // a file
      {{"vintrell-export", "--", "--fo"}, ""},         // no options after --
      {{"vintrell-export", "fo"}, "forums.db"},
      {{"vintrell-import", "--o"}, "--output"},
      {{"vintrell-import", "-f", ""}, kImportFormats},
      {{"vintrell-import", "--encoding", "=", "l"}, "latin1"},
      {{"vintrell-import", "-o", "fo"}, "forums.db"},
      {{"vintrell", "--h"}, "--help"},
      {{"vintrell", "fo"}, "forums.db"},
      {{"vintrell", "forums.db", "c"}, "con"},
      {{"vintrell", "forums.db", "f"}, "forum="},
  };
  for (const Case& c : cases) {
    std::string words;
    // The quotes keep an empty last word as an array element of its own; without them COMP_CWORD
    // would point at the word before it. A word must not itself hold a single quote.
    for (const std::string& word : c.words) words += " '" + word + "'";
    const std::string& program = c.words[0];
    std::string function = "_" + program;
    // The function's name has underscores where the program's has dashes: vintrell-export is
    // completed by _vintrell_export.
    std::replace(function.begin(), function.end(), '-', '_');
    // `complete -p` prints the binding first, which shows that the file loaded and bound the
    // expected function. The semicolon before printf, in place of &&, lets the replies be printed
    // whatever status the function returns.
    const RunResult run = RunProgram(
        "/usr/bin/env",
        {"bash", "--norc", "-c",
         "source '" + kCompletions + "/bash/" + program + "' && complete -p " + program +
             " && COMP_WORDS=(" + words + ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && " +
             function + "; printf '%s\\n' \"${COMPREPLY[@]}\""},
        {.working_directory = dir()});
    EXPECT_EQ(run.exit_code, 0) << words << run.err;
    // With an empty COMPREPLY printf still runs its format once, so "nothing offered" is a single
    // newline here, not the empty text that Lines gives.
    EXPECT_EQ(run.out, "complete -F " + function + " " + program + "\n" +
                           (c.replies.empty() ? "\n" : Lines(c.replies)))
        << words;
  }
}

TEST_F(Completions, FishCompletesOptionsValuesAndWords) {
  SKIP_UNLESS_POSIX("the POSIX shells");
  REQUIRE_SHELL("fish");
  Write("forums.db", "");
  struct Case {
    std::string line;
    std::string replies;
  };
  const Case cases[] = {
      {"vintrell-export --fo", "--format --forum"},
      {"vintrell-export -f js", "json jsonl"},  // fish sorts them
      {"vintrell-export --eol ", "crlf lf"},
      {"vintrell-export -o fo", "forums.db"},
      {"vintrell --vers", "--version"},
      {"vintrell-import -f j", "json jsonl"},
      {"vintrell forums.db c", "con"},
  };
  for (const Case& c : cases) {
    // The first word of the line names the file to load, so "vintrell --vers" loads vintrell.fish.
    // The `and` runs the completion only if loading succeeded.
    const RunResult run =
        RunProgram("/usr/bin/env",
                   {"fish", "--no-config", "-c",
                    "source '" + kCompletions + "/fish/" + c.line.substr(0, c.line.find(' ')) +
                        ".fish'; and complete -C '" + c.line + "'"},
                   {.working_directory = dir()});
    EXPECT_EQ(run.exit_code, 0) << c.line << run.err;
    EXPECT_EQ(run.out, Lines(c.replies)) << c.line;
  }
}

TEST_F(Completions, ZshReadsItsFilesAndTheyHoldEveryOption) {
  SKIP_UNLESS_POSIX("the POSIX shells");
  REQUIRE_SHELL("zsh");
  for (const std::string program : {"vintrell", "vintrell-export", "vintrell-import"}) {
    const std::string file = kCompletions + "/zsh/_" + program;
    // With -n zsh parses the file without running it, so this finds syntax errors but no wrong
    // replies.
    const RunResult syntax = RunProgram("/usr/bin/env", {"zsh", "-n", file});
    EXPECT_EQ(syntax.exit_code, 0) << program << syntax.err;
    // zsh's completion system reads the #compdef tag from the first line to learn which command
    // the file serves, so nothing may come before it.
    EXPECT_TRUE(ReadWholeFile(file).starts_with("#compdef " + program + "\n")) << program;
  }
  const std::string exporter = ReadWholeFile(kCompletions + "/zsh/_vintrell-export");
  // The elements must share one type for the braced list to be deduced; the first is already a
  // std::string, hence the explicit conversions of the others.
  for (const std::string& argument :
       {"{-f+,--format=}':format:(" + kFormats + ")'",
        std::string("{-o+,--output=}':output:_files'"), std::string("--keep-going"),
        std::string("'*:file:_files'")}) {
    EXPECT_NE(exporter.find(argument), std::string::npos) << argument;
  }
}

}  // namespace
}  // namespace vintrell
