#include "platform/dos_names.h"

#include "text/text_helpers.h"

namespace vintrell {

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != name.npos; }

// Backtracks only to the last "*", so it is linear enough.
bool MatchesFolded(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so a "*" in the pattern stays a wildcard even where
    // the name itself holds a "*".
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerChar(pattern[p]) == LowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and the pattern after it starts over: for "a*b*c"
      // on "aXbYbZc" the second star grows over "YbZ" until "c" fits.
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsReservedDeviceName(std::string_view name) {
  name = name.substr(name.find_last_of("\\/") + 1);
  std::string_view stem = name.substr(0, name.find_first_of(".:"));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const std::string_view device : {"con", "prn", "aux", "nul"}) {
    if (EqualFolded(stem, device)) return true;
  }
  if (stem.size() < 4) return false;
  const std::string_view kind = stem.substr(0, 3);
  if (!EqualFolded(kind, "com") && !EqualFolded(kind, "lpt")) return false;
  const std::string_view number = stem.substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

// `component_` is a view, so the caller's text must outlive this object.
EntryChoice::EntryChoice(std::string_view component, bool wildcards)
    : component_(component), pattern_(wildcards && HasWildcard(component)) {}

void EntryChoice::Offer(std::string_view name) {
  if (name == "." || name == ".." || exact_) return;
  if (!pattern_ && name == component_) {
    chosen_ = name;
    found_ = exact_ = true;
    return;
  }
  const bool match = pattern_ ? MatchesFolded(component_, name) : EqualFolded(component_, name);
  // Keeping the smallest match makes the result independent of the order of offers.
  if (match && (!found_ || name < chosen_)) {
    chosen_ = name;
    found_ = true;
  }
}

std::vector<std::string_view> PathComponents(std::string_view path, char separator) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const std::size_t at = path.find(separator);
    const std::string_view component = path.substr(0, at);
    if (!component.empty()) components.push_back(component);
    if (at == std::string_view::npos) break;
    path.remove_prefix(at + 1);
  }
  return components;
}

std::string NormalizePath(std::string_view path, char separator) {
  const bool absolute = !path.empty() && path.front() == separator;
  std::vector<std::string_view> kept;
  for (const std::string_view component : PathComponents(path, separator)) {
    if (component == ".") continue;
    if (component == "..") {
      // A kept ".." cannot be cancelled: "a/../../y" drops "a", keeps the second ".." and gives
      // "../y".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      // Above the root is the root; above a relative start is a real place.
      if (absolute) continue;
    }
    kept.push_back(component);
  }
  std::string normal = absolute ? std::string(1, separator) : std::string();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += separator;
    normal += kept[i];
  }
  return normal.empty() ? "." : normal;
}

}  // namespace vintrell
