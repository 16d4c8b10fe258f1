/*
 * Splits a command line into option rows with their values and FILE arguments, and words the
 * errors for whatever does not fit. ReadArguments walks the arguments once and hands each option
 * to FindOption, which moves the shared index on when the value is a separate argument. Errors
 * travel as strings, an empty one meaning success. The values and FILEs are views into the
 * arguments, so that text must outlive the TypedOptions.
 */
#include "export/cli/option_parser.h"

#include <optional>

#include "platform/standard_streams.h"
#include "text/suggestion.h"

namespace vintrell {

std::string Listed(std::span<const std::string_view> items, std::string_view last_joint) {
  std::string listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last joint takes the place of the comma before the final item: with "or", two items give
    // "a or b" and three "a, b or c", while one stands alone and none gives an empty string.
    if (i > 0) listed += i + 1 == items.size() ? " " + std::string(last_joint) + " " : ", ";
    listed += items[i];
  }
  return listed;
}

namespace {

// "; did you mean PREFIXNAME?" when `typed` is a slip of one of `names`.
std::string DidYouMean(std::string_view typed, std::span<const std::string_view> names,
                       std::string_view prefix) {
  const std::string_view nearest = NearestName(typed, names);
  return nearest.empty() ? ""
                         : "; did you mean " + std::string(prefix) + std::string(nearest) + "?";
}

// The option at `arguments[i]`: sets `row` and `value`, moving `i` past a
// value that is the next argument. Returns the error, or empty.
std::string FindOption(std::span<const OptionName> names,
                       std::span<const std::string_view> arguments, std::size_t& i,
                       std::size_t& row, std::string_view& value) {
  const std::string_view argument = arguments[i];
  const bool is_long = argument.starts_with("--");
  // ReadArguments passes only arguments that start with '-' and are neither "-" nor "--", so the
  // body has at least one character and body[0] below exists.
  const std::string_view body = argument.substr(is_long ? 2 : 1);
  // --name=VALUE or -fVALUE: the name, and whether a value comes with it.
  const std::string_view typed_name = body.substr(0, is_long ? body.find('=') : 1);
  // An empty value still counts when '=' is there: "--name=" has a typed name of 4 characters in a
  // body of 5, so the next argument is left alone. In "-fcsv" the name is "f" and the value "csv".
  const bool has_value = typed_name.size() < body.size();
  value = has_value ? body.substr(typed_name.size() + (is_long ? 1 : 0)) : "";
  row = names.size();
  for (std::size_t candidate = 0; candidate < names.size(); ++candidate) {
    const OptionName& name = names[candidate];
    // No bundling of flags: -hv is not -h.
    const bool short_match = !is_long && name.short_name != 0 && name.short_name == body[0] &&
                             (!has_value || name.value != OptionValue::kNone);
    if ((is_long && name.long_name == typed_name) || short_match) row = candidate;
  }
  if (row == names.size()) {
    std::vector<std::string_view> long_names;
    for (const OptionName& name : names) long_names.push_back(name.long_name);
    return "unknown option '" + std::string(argument) + "'" +
           (is_long ? DidYouMean(typed_name, long_names, "--") : "");
  }
  const OptionName& name = names[row];
  if (name.value == OptionValue::kNone) {
    return has_value ? "option '--" + std::string(name.long_name) + "' takes no value" : "";
  }
  if (has_value) return "";
  if (i + 1 == arguments.size()) return "option '" + std::string(argument) + "' needs a value";
  // Whatever comes next is the value, even if it starts with '-'. The loop in ReadArguments then
  // steps past it.
  value = arguments[++i];
  return "";
}

}  // namespace

std::string UnknownChoice(std::string_view what, std::string_view typed,
                          std::span<const std::string_view> names) {
  return "unknown " + std::string(what) + " '" + std::string(typed) + "' (" + Listed(names, "or") +
         ")" + DidYouMean(typed, names, "");
}

std::string ChooseCodePage(std::string_view typed, CodePage& page) {
  if (const std::optional<CodePage> named = CodePageNamed(typed)) {
    page = *named;
    return "";
  }
  return UnknownChoice("encoding", typed, NamesOf<kNamedCodePages>());
}

std::string ShortestName(const OptionName& name) {
  return name.short_name != 0 ? std::string{'-', name.short_name}
                              : "--" + std::string(name.long_name);
}

TypedOptions ReadArguments(std::span<const OptionName> names,
                           std::span<const std::string_view> arguments) {
  TypedOptions typed;
  typed.given.assign(names.size(), false);
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Asked before the FILE test, but only until "--": after that the same text is a FILE.
    if (!options_ended && IsHostHelpRequest(argument)) {
      typed.help = true;
    } else if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
      typed.files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else {
      std::size_t row = 0;
      std::string_view value;
      typed.error = FindOption(names, arguments, i, row, value);
      // The options read before this one stay in the list, and ParseOptions applies those not
      // marked late before it returns this error, so a bad value typed earlier is reported first.
      if (!typed.error.empty()) break;
      typed.options.emplace_back(row, value);
      typed.given[row] = true;
    }
  }
  return typed;
}

std::string GivenTwice(const OptionName& name, std::string_view first, std::string_view second) {
  return ShortestName(name) + " is given twice with different values: '" + std::string(first) +
         "' and '" + std::string(second) + "'";
}

}  // namespace vintrell
