// The command line of the exporter and the importer, read against a table
// of each program's options, getopt-style:
//
// Long options take their value as --name=VALUE or --name VALUE, short ones
// as -fVALUE or -f VALUE; "--" ends the options, and "-" is a FILE. There
// are no abbreviations and no bundling of flags. An option that takes a
// value may be given again only with the same effect; a mistyped long name
// gets the nearest.
#ifndef VINTRELL_EXPORT_CLI_OPTION_PARSER_H_
#define VINTRELL_EXPORT_CLI_OPTION_PARSER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "completion/command_spelling.h"
#include "text/code_page.h"

namespace vintrell {

// How an option is typed and what it takes, as the completions offer it.
struct OptionName {
  std::string_view long_name;
  char short_name;  // 0: none
  OptionValue value;
  bool repeatable = false;  // each value adds to the last ones
};

// A value an option takes from a list, as typed.
template <typename T>
struct Named {
  std::string_view name;
  T value;
};

// "a, b or c", or with "and".
std::string Listed(std::span<const std::string_view> items, std::string_view last_joint);

// The error for `typed`, which is none of `names`: "unknown WHAT 'typed'
// (names)" and the nearest.
std::string UnknownChoice(std::string_view what, std::string_view typed,
                          std::span<const std::string_view> names);

template <const auto& table>
std::vector<std::string_view> NamesOf() {
  std::vector<std::string_view> names;
  for (const auto& named : table) names.push_back(named.name);
  return names;
}

// Sets `value` to the one of `table` named `typed`; otherwise returns
// UnknownChoice's error.
template <const auto& table, typename T>
[[nodiscard]] std::string Choose(std::string_view what, std::string_view typed, T& value) {
  for (const auto& named : table) {
    if (typed == named.name) {
      value = named.value;
      return "";
    }
  }
  return UnknownChoice(what, typed, NamesOf<table>());
}

// -e: one of text/code_page.h's named pages.
[[nodiscard]] std::string ChooseCodePage(std::string_view typed, CodePage& page);

// The row of `rows` named `long_name`; a name of none does not compile.
template <typename Row, std::size_t N>
consteval std::size_t RowOf(const Row (&rows)[N], std::string_view long_name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].name.long_name == long_name) return i;
  }
  throw "no such option";
}

// How a message names the option: its short form where it has one.
std::string ShortestName(const OptionName& name);

// What was typed: each option as its row of the table and its value, in
// order, up to the first that is none of them or lacks its value (that
// one's `error`); and the FILEs.
struct TypedOptions {
  std::vector<std::pair<std::size_t, std::string_view>> options;
  std::string error;
  std::vector<bool> given;  // by row
  std::vector<std::string_view> files;
  bool help = false;  // the host's own way of asking (/? on Windows)
};

TypedOptions ReadArguments(std::span<const OptionName> names,
                           std::span<const std::string_view> arguments);

// The message of an option given twice with different values.
std::string GivenTwice(const OptionName& name, std::string_view first, std::string_view second);

// Reads `arguments` into `options`: each option through its row's apply,
// which returns the error of a value, or empty; a row marked late after
// all the others, as its value's meaning depends on them. Stops at the
// first error and returns it.
template <typename Row, typename Options>
[[nodiscard]] std::string ParseOptions(std::span<const Row> rows,
                                       std::span<const std::string_view> arguments,
                                       Options& options, TypedOptions& typed) {
  std::vector<OptionName> names;
  for (const Row& row : rows) names.push_back(row.name);
  typed = ReadArguments(names, arguments);
  std::vector<const std::string_view*> first(rows.size(), nullptr);  // by row: its first value
  for (const bool late : {false, true}) {
    for (const auto& [index, value] : typed.options) {
      const Row& row = rows[index];
      if (row.late != late) continue;
      std::string error;
      if (first[index] == nullptr || row.name.value == OptionValue::kNone || row.name.repeatable) {
        first[index] = &value;
        error = row.apply(value, options);
      } else {
        // The same choice again changes nothing; another is not silently
        // the last one.
        Options again = options;
        error = row.apply(value, again);
        if (error.empty() && again != options) error = GivenTwice(row.name, *first[index], value);
      }
      if (!error.empty()) return error;
    }
    if (!typed.error.empty()) return typed.error;
  }
  return "";
}

// What the completions offer for `row`: its choices where it has them.
template <typename Row>
OptionSpelling SpellingOf(const Row& row) {
  OptionSpelling spelling{row.name.long_name, row.name.short_name, row.name.value};
  if (row.choices != nullptr) spelling.choices = row.choices();
  return spelling;
}

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_OPTION_PARSER_H_
