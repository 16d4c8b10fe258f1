// The lister's options, read from the parameters the shell has already
// split. Each parameter is looked at on its own, lower-cased: one that begins
// with "con" asks for the condensed listing; the first that begins with
// "forum=" (else the first that begins with "for=") gives the forum list, up
// to its first blank. The path parameter takes part like any other.
// Alone on the command line, --help, -h and --version are the Unix requests.
#ifndef VINTRELL_LISTER_OPTIONS_H_
#define VINTRELL_LISTER_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

namespace vintrell {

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

// Returns the Unix request that `parameters` make: only a lone --help, -h
// or --version, spelt exactly, makes one. Anything else is a listing whose
// first parameter is the file.
UnixRequest ReadUnixRequest(std::span<const std::string_view> parameters);

}  // namespace vintrell

#endif  // VINTRELL_LISTER_OPTIONS_H_
