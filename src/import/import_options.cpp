/*
 * Turns the importer's arguments into ImportOptions, or into a message saying why they cannot be
 * used. One table, kRows, gives each option's spelling, the function that stores its value and the
 * choices it offers, and both the parsing and the completions work from it. A rule about a single
 * value sits in that option's row; rules between options are checked after the whole command line
 * is read.
 */
#include "import/import_options.h"

#include <optional>

#include "export/cli/export_options.h"
#include "export/cli/option_parser.h"

namespace vintrell {
namespace {

// What -f takes: the parser and the completions read this one table.
constexpr Named<ImportFormat> kFormats[] = {{"jsonl", ImportFormat::kJsonLines},
                                            {"json", ImportFormat::kJson},
                                            {"csv", ImportFormat::kCsv},
                                            {"sqlite", ImportFormat::kSqlite}};

// Leaves sqlite out in a build without it, although kFormats still has the name.
std::vector<std::string_view> FormatChoices() {
  std::vector<std::string_view> names;
  for (const Named<ImportFormat>& named : kFormats) {
    if (named.value != ImportFormat::kSqlite || kHaveSqlite) names.push_back(named.name);
  }
  return names;
}

// Instantiated once per flag, which gives a plain function that fits apply. The empty string means
// no problem.
template <auto field>
std::string Set(std::string_view, ImportOptions& options) {
  options.*field = true;
  return "";
}

struct ImportOptionRow {
  OptionName name;
  std::string (*apply)(std::string_view value, ImportOptions& options);
  std::vector<std::string_view> (*choices)();  // null: not a choice
  bool late = false;
};

constexpr ImportOptionRow kRows[] = {
    {{"format", 'f', OptionValue::kChoice},
     [](std::string_view value, ImportOptions& options) {
       // Asked before Choose, because sqlite is in kFormats whether or not this build can read it.
       if (value == "sqlite" && !kHaveSqlite) {
         return std::string("-f sqlite is not in this build (made without the SQLite library)");
       }
       return Choose<kFormats>("format", value, options.format);
     },
     FormatChoices},
    {{"encoding", 'e', OptionValue::kChoice},
     [](std::string_view value, ImportOptions& options) {
       return ChooseCodePage(value, options.encoding);
     },
     NamesOf<kNamedCodePages>},
    {{"table", 0, OptionValue::kFree},
     [](std::string_view value, ImportOptions& options) {
       options.table = value;
       return TableNameProblem(value);
     },
     nullptr},
    {{"output", 'o', OptionValue::kFile},
     [](std::string_view value, ImportOptions& options) -> std::string {
       if (value.empty() || value == "-") {
         return "-o needs a file name: a forum file is written to a file, never to standard "
                "output";
       }
       options.output = value;
       return "";
     },
     nullptr},
    {{"help", 'h', OptionValue::kNone}, Set<&ImportOptions::help>, nullptr},
    {{"version", 0, OptionValue::kNone}, Set<&ImportOptions::version>, nullptr},
};

}  // namespace

CommandSpelling ImportSpelling() {
  CommandSpelling spelling{.program = "vintrell-import", .options = {}};
  for (const ImportOptionRow& row : kRows) spelling.options.push_back(SpellingOf(row));
  return spelling;
}

ParsedImportOptions ParseImportOptions(std::span<const std::string_view> arguments) {
  ParsedImportOptions parsed;
  ImportOptions& options = parsed.options;
  TypedOptions typed;
  std::string& error = parsed.error;
  error = ParseOptions(std::span<const ImportOptionRow>(kRows), arguments, options, typed);
  options.help |= typed.help;
  // Help and version need no -o, so they leave before the checks between options.
  if (!error.empty() || options.help || options.version) return parsed;
  if (typed.files.size() > 1) {
    error = "more than one FILE: an import reads one";
  } else if (options.output.empty()) {
    error = "no -o FILE: the forum file to write";
  } else if (typed.given[RowOf(kRows, "table")] && options.format != ImportFormat::kSqlite) {
    // Goes by what was typed, not by options.table, which has a default: --table forums with -f
    // csv is refused too.
    error = "--table is for -f sqlite only";
  } else if (!typed.files.empty()) {
    options.file = typed.files.front();
  }
  // The file is still "-" when no FILE was typed, so this catches a missing FILE as well as a
  // typed "-".
  if (error.empty() && options.format == ImportFormat::kSqlite && options.file == "-") {
    error = "-f sqlite reads a database file by name, not standard input";
  }
  return parsed;
}

}  // namespace vintrell
