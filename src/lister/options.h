// The lister's options, read from the parameters the shell has already
// split. Each parameter is looked at on its own, lower-cased: one that begins
// with "con" asks for the condensed listing; the first that begins with
// "forum=" (else the first that begins with "for=") gives the forum list, up
// to its first blank. The path parameter takes part like any other.
// Alone on the command line, --help, -h and --version are the Unix requests,
// and the host's own request for the usage ("/?" on Windows) is --help's.
#ifndef VINTRELL_LISTER_OPTIONS_H_
#define VINTRELL_LISTER_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

#include "completion/command_spelling.h"

namespace vintrell {

// The words the parameters are compared with, lower case: a parameter that
// begins with one of them takes its meaning.
inline constexpr std::string_view kCondensedWord = "con";
inline constexpr std::string_view kForumWord = "forum=";
inline constexpr std::string_view kForWord = "for=";

struct ListerOptions {
  bool condensed = false;
  bool filtering = false;
  std::string forum_list;  // lower case, uncut: the caller judges its length
};

ListerOptions ReadOptions(std::span<const std::string_view> parameters);

// What the lister stops with on the options' forum list ("no forum names
// found", "forum list too long"), or "" when it takes the list.
std::string_view ForumListProblem(const ListerOptions& options);

enum class UnixRequest { kNone, kHelp, kVersion };

// Returns the Unix request that `parameters` make: only a lone --help, -h,
// host's help request or --version, spelt exactly, makes one. Anything else is a listing whose
// first parameter is the file.
UnixRequest ReadUnixRequest(std::span<const std::string_view> parameters);

// The lister's command line as the shell completions offer it.
CommandSpelling ListerSpelling();

}  // namespace vintrell

#endif  // VINTRELL_LISTER_OPTIONS_H_
