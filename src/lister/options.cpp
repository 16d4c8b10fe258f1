#include "lister/options.h"

#include <optional>

#include "platform/standard_streams.h"
#include "text/text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// True when `parameter` begins with `prefix` (lower case), A to Z folded.
bool StartsWithFolded(std::string_view parameter, std::string_view prefix) {
  // substr stops at the parameter's end, so "co" is compared whole with "con" and fails.
  return EqualFolded(parameter.substr(0, prefix.size()), prefix);
}

}  // namespace

ListerOptions ReadOptions(std::span<const std::string_view> parameters) {
  ListerOptions options;
  std::optional<std::string_view> forum_form, for_form;
  for (const std::string_view parameter : parameters) {
    if (StartsWithFolded(parameter, kCondensedWord)) options.condensed = true;
    if (!forum_form && StartsWithFolded(parameter, kForumWord)) {
      forum_form = parameter.substr(kForumWord.size());
    } else if (!for_form && StartsWithFolded(parameter, kForWord)) {
      for_form = parameter.substr(kForWord.size());
    }
  }
  const std::optional<std::string_view> list = forum_form ? forum_form : for_form;
  if (list) {
    options.filtering = true;
    const std::string_view rest = list->substr(0, list->find(' '));
    options.forum_list.reserve(rest.size());
    for (const char c : rest) options.forum_list.push_back(LowerChar(c));
  }
  return options;
}

UnixRequest ReadUnixRequest(std::span<const std::string_view> parameters) {
  if (parameters.size() != 1) return UnixRequest::kNone;
  if (parameters[0] == "--help" || parameters[0] == "-h" || IsHostHelpRequest(parameters[0])) {
    return UnixRequest::kHelp;
  }
  if (parameters[0] == "--version") return UnixRequest::kVersion;
  return UnixRequest::kNone;
}

std::string_view ForumListProblem(const ListerOptions& options) {
  if (!options.filtering) return "";
  if (options.forum_list.empty()) return "no forum names found";
  // A cut list would select other forums than the ones asked for.
  if (options.forum_list.size() > kMaxTextLength) return "forum list too long";
  return "";
}

CommandSpelling ListerSpelling() {
  return {.program = "vintrell",
          .options = {},
          .words = {kCondensedWord, kForumWord},
          .alone = {{.long_name = "help", .short_name = 'h'}, {.long_name = "version"}}};
}

}  // namespace vintrell
