#include "import/import_options.h"

#include <optional>

#include "export/cli/export_options.h"
#include "export/cli/format_support.h"

namespace vintrell {
namespace {

enum class Option : std::uint8_t { kFormat, kEncoding, kTable, kOutput, kHelp, kVersion };

struct OptionName {
  std::string_view long_name;
  char short_name;  // 0: none
  Option option;
  bool takes_value;
};

constexpr OptionName kOptions[] = {
    {"format", 'f', Option::kFormat, true}, {"encoding", 'e', Option::kEncoding, true},
    {"table", 0, Option::kTable, true},     {"output", 'o', Option::kOutput, true},
    {"help", 'h', Option::kHelp, false},    {"version", 0, Option::kVersion, false},
};

struct NamedFormat {
  std::string_view name;
  ImportFormat format;
};

// What -f takes: the parser and the completions read this one table.
constexpr NamedFormat kFormats[] = {{"jsonl", ImportFormat::kJsonLines},
                                    {"json", ImportFormat::kJson},
                                    {"csv", ImportFormat::kCsv},
                                    {"sqlite", ImportFormat::kSqlite}};

std::string Apply(Option option, std::string_view value, ImportOptions& options) {
  switch (option) {
    case Option::kFormat:
      for (const NamedFormat& named : kFormats) {
        if (named.name != value) continue;
        if (named.format == ImportFormat::kSqlite && !kHaveSqlite) {
          return "-f sqlite is not in this build (made without the SQLite library)";
        }
        options.format = named.format;
        return "";
      }
      return "unknown format '" + std::string(value) + "' (jsonl, json, csv or sqlite)";
    case Option::kEncoding:
      if (const std::optional<CodePage> page = CodePageNamed(value)) {
        options.encoding = *page;
        return "";
      }
      return "unknown encoding '" + std::string(value) + "' (" + std::string(kCodePageNames) + ")";
    case Option::kTable:
      options.table = value;
      return TableNameProblem(value);
    case Option::kOutput:
      if (value.empty() || value == "-") {
        return "-o needs a file name: a forum file is written to a file, never to standard "
               "output";
      }
      options.output = value;
      return "";
    case Option::kHelp:
      options.help = true;
      return "";
    case Option::kVersion:
      options.version = true;
      return "";
  }
  return "";
}

const OptionName* FindLong(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

const OptionName* FindShort(char name) {
  for (const OptionName& option : kOptions) {
    if (option.short_name != 0 && option.short_name == name) return &option;
  }
  return nullptr;
}

}  // namespace

CommandSpelling ImportSpelling() {
  CommandSpelling spelling{.program = "vintrell-import", .options = {}};
  for (const OptionName& name : kOptions) {
    OptionSpelling option{name.long_name, name.short_name,
                          name.takes_value ? OptionValue::kFree : OptionValue::kNone};
    if (name.option == Option::kFormat) {
      option.value = OptionValue::kChoice;
      for (const NamedFormat& named : kFormats) {
        if (named.format != ImportFormat::kSqlite || kHaveSqlite) {
          option.choices.push_back(named.name);
        }
      }
    } else if (name.option == Option::kEncoding) {
      option.value = OptionValue::kChoice;
      for (const NamedCodePage& named : kNamedCodePages) option.choices.push_back(named.name);
    } else if (name.option == Option::kOutput) {
      option.value = OptionValue::kFile;
    }
    spelling.options.push_back(option);
  }
  return spelling;
}

ParsedImportOptions ParseImportOptions(std::span<const std::string_view> arguments) {
  ParsedImportOptions parsed;
  ImportOptions& options = parsed.options;
  std::string& error = parsed.error;
  bool table_given = false;
  std::size_t files = 0;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size() && error.empty(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      if (++files > 1) {
        error = "more than one FILE: an import reads one";
      } else {
        options.file = argument;
      }
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const OptionName* option = nullptr;
    std::optional<std::string_view> value;
    std::string shown;
    if (argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::size_t equals = body.find('=');
      shown = "--" + std::string(body.substr(0, equals));
      option = FindLong(body.substr(0, equals));
      if (equals != std::string_view::npos) value = body.substr(equals + 1);
    } else {
      shown = std::string(argument.substr(0, 2));
      option = FindShort(argument[1]);
      if (argument.size() > 2) value = argument.substr(2);
    }
    if (option == nullptr) {
      error = "unknown option '" + shown + "'";
      break;
    }
    if (!option->takes_value && value) {
      error = "option '" + shown + "' takes no value";
      break;
    }
    if (option->takes_value && !value) {
      if (i + 1 == arguments.size()) {
        error = "option '" + shown + "' needs a value";
        break;
      }
      value = arguments[++i];
    }
    if (option->option == Option::kTable) table_given = true;
    error = Apply(option->option, value.value_or(""), options);
  }
  if (!error.empty() || options.help || options.version) return parsed;
  if (options.output.empty()) {
    error = "no -o FILE: the forum file to write";
  } else if (table_given && options.format != ImportFormat::kSqlite) {
    error = "--table is for -f sqlite only";
  } else if (options.format == ImportFormat::kSqlite && options.file == "-") {
    error = "-f sqlite reads a database file by name, not standard input";
  }
  return parsed;
}

}  // namespace vintrell
