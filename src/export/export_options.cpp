/*
 * Turns the argument list into an ExportOptions or a single error message, stopping at the first
 * error. One pass from left to right sets file operands aside and looks options up in a table that
 * says which of them need a value; the value is then settled and handed to Apply, which checks and
 * stores it. Operands are counted only after the pass, so options may come before or after FILE.
 */
#include "export/export_options.h"

#include <optional>

namespace vintrell {
namespace {

enum class Option { kFormat, kEncoding, kForum, kInfo, kLenient, kHelp, kVersion };

struct OptionName {
  std::string_view long_name;
  char short_name;  // 0: none
  Option option;
  // Decides whether the parser may consume the following argument, and whether an attached value
  // is an error.
  bool takes_value;
};

constexpr OptionName kOptions[] = {
    {"format", 'f', Option::kFormat, true},  {"encoding", 'e', Option::kEncoding, true},
    {"forum", 0, Option::kForum, true},      {"info", 0, Option::kInfo, false},
    {"lenient", 0, Option::kLenient, false}, {"help", 'h', Option::kHelp, false},
    {"version", 0, Option::kVersion, false},
};

// Stores one option's value; returns the error, or empty.
std::string Apply(Option option, std::string_view value, ExportOptions& options) {
  switch (option) {
    case Option::kFormat:
      if (value == "jsonl") {
        options.format = ExportFormat::kJsonLines;
      } else if (value == "json") {
        options.format = ExportFormat::kJson;
      } else if (value == "csv") {
        options.format = ExportFormat::kCsv;
      } else {
        return "unknown format '" + std::string(value) + "' (jsonl, json or csv)";
      }
      return "";
    case Option::kEncoding:
      if (value == "cp437") {
        options.encoding = CodePage::kCp437;
      } else if (value == "latin1") {
        options.encoding = CodePage::kLatin1;
      } else {
        return "unknown encoding '" + std::string(value) + "' (cp437 or latin1)";
      }
      return "";
    case Option::kForum:
      // Repeats add up here, while a repeated --format or --encoding keeps the last value.
      options.forums.emplace_back(value);
      return "";
    case Option::kInfo:
      options.info = true;
      return "";
    case Option::kLenient:
      options.lenient = true;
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

}  // namespace

ParsedExportOptions ParseExportOptions(std::span<const std::string_view> arguments) {
  ParsedExportOptions parsed;
  ExportOptions& options = parsed.options;
  std::vector<std::string_view> files;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" has to be caught here: the short-option branch below reads argument[1], which
    // needs a second character.
    if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const OptionName* found = nullptr;
    std::optional<std::string_view> value;
    if (argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::string_view name = body.substr(0, body.find('='));
      // An '=' with nothing after it still counts as a value: "--format=" reaches Apply with empty
      // text and fails there as an unknown format.
      if (name.size() < body.size()) value = body.substr(name.size() + 1);
      for (const OptionName& candidate : kOptions) {
        if (candidate.long_name == name) found = &candidate;
      }
    } else {
      for (const OptionName& candidate : kOptions) {
        if (candidate.short_name != 0 && candidate.short_name == argument[1]) found = &candidate;
      }
      // Everything after the letter is the value, so "-fcsv" gives "csv", but "-f=csv" gives
      // "=csv", which Apply rejects.
      if (found != nullptr && argument.size() > 2) {
        if (found->takes_value) {
          value = argument.substr(2);
        } else {
          found = nullptr;  // no bundling of flags
        }
      }
    }
    if (found == nullptr) {
      parsed.error = "unknown option '" + std::string(argument) + "'";
      return parsed;
    }
    if (found->takes_value && !value) {
      if (i + 1 == arguments.size()) {
        parsed.error = "option '" + std::string(argument) + "' needs a value";
        return parsed;
      }
      // The next argument is taken whatever it looks like: "--forum -- f" stores "--" as the GO
      // word and leaves f as the FILE.
      value = arguments[++i];
    } else if (!found->takes_value && value) {
      // Only long options get here, since a short flag with text attached was already turned into
      // an unknown option.
      parsed.error = "option '--" + std::string(found->long_name) + "' takes no value";
      return parsed;
    }
    parsed.error = Apply(found->option, value.value_or(""), options);
    if (!parsed.error.empty()) return parsed;
  }
  // Help and version need no FILE, but a bad option anywhere on the line has already been reported
  // by now.
  if (options.help || options.version) return parsed;
  if (files.empty()) {
    parsed.error = "missing FILE";
  } else if (files.size() > 1) {
    parsed.error = "more than one FILE given";
  } else {
    options.file = files.front();
  }
  return parsed;
}

}  // namespace vintrell
