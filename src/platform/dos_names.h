// The DOS rules for names that hold on every host: how a typed name or a
// pattern matches a directory entry, which entry a lookup takes, and how a
// path is normalised lexically. No host calls: each host's files apply them
// (or leave them to a file system that applies them itself).
#ifndef VINTRELL_PLATFORM_DOS_NAMES_H_
#define VINTRELL_PLATFORM_DOS_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace vintrell {

// True when `name` holds a DOS wildcard, "*" or "?".
bool HasWildcard(std::string_view name);

// Matches `name` against `pattern`: "*" any run of characters, "?" any one,
// every other character A to Z folded.
bool MatchesFolded(std::string_view pattern, std::string_view name);

// Chooses the directory entry a component names, from the entries offered
// one by one in any order: an entry equal to the component exactly wins;
// otherwise the first, in byte order of names, that equals it with A to Z
// folded (or, for a pattern, that matches it). "." and ".." are never
// chosen.
class EntryChoice {
 public:
  // `component` is a pattern when `wildcards` is set and it holds one.
  EntryChoice(std::string_view component, bool wildcards);

  void Offer(std::string_view name);

  bool found() const { return found_; }
  // The chosen name. REQUIRES: found().
  const std::string& chosen() const { return chosen_; }

 private:
  std::string_view component_;
  bool pattern_ = false;
  bool found_ = false;
  bool exact_ = false;
  std::string chosen_;
};

// True when the last component of `name` is one of the devices DOS and
// Windows reserve in every folder: CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to
// LPT9 (and COM or LPT with a superscript 1, 2 or 3, in UTF-8), whatever
// follows a dot or a colon and with blanks before it, A to Z folded.
bool IsReservedDeviceName(std::string_view name);

// The non-empty components of `path` between `separator`s.
std::vector<std::string_view> PathComponents(std::string_view path, char separator = '/');

// Normalises `path` lexically, as DOS expands a name: "." components and
// repeated separators go, ".." takes away the component before it. Above
// the root is the root; a relative path keeps the ".." it starts with. A
// trailing separator is dropped; an empty result is ".".
std::string NormalizePath(std::string_view path, char separator = '/');

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_DOS_NAMES_H_
