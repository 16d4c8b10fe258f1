/*
 * Picks the known name closest to a mistyped one. Edits fills a table of distances between
 * prefixes, ignoring case, and NearestName keeps the first name with the lowest distance within
 * its limit.
 */
#include "text/suggestion.h"

#include <algorithm>
#include <vector>

#include "text/text_helpers.h"

namespace vintrell {
namespace {

// The edits that make `a` into `b`, swaps of neighbours counting as one
// (the optimal string alignment distance).
std::size_t Edits(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  // Three rows: two back, one back and this one.
  std::vector<std::size_t> rows(3 * width);
  // Row i overwrites row i - 3, which is no longer needed: the swap reaches back only to i - 2.
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
    return rows[(i % 3) * width + j];
  };
  for (std::size_t i = 0; i <= a.size(); ++i) {
    for (std::size_t j = 0; j <= b.size(); ++j) {
      if (i == 0 || j == 0) {
        at(i, j) = i + j;
        continue;
      }
      const bool same = LowerChar(a[i - 1]) == LowerChar(b[j - 1]);
      std::size_t best =
          std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same ? 0 : 1)});
      // For "fromat" and "format", i = j = 3 gets 1 here instead of 2.
      if (i > 1 && j > 1 && LowerChar(a[i - 1]) == LowerChar(b[j - 2]) &&
          LowerChar(a[i - 2]) == LowerChar(b[j - 1])) {
        best = std::min(best, at(i - 2, j - 2) + 1);
      }
      at(i, j) = best;
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::string_view NearestName(std::string_view typed, std::span<const std::string_view> names) {
  std::string_view nearest;
  std::size_t fewest = 0;
  for (const std::string_view name : names) {
    const std::size_t edits = Edits(typed, name);
    // A 2-byte name allows 1 edit, a 6-byte name 2.
    const std::size_t allowed = std::min<std::size_t>(2, std::max<std::size_t>(1, name.size() / 3));
    // "l" is refused for "lf": its 1 edit is not below its 1 byte.
    if (edits <= allowed && edits < typed.size() && (nearest.empty() || edits < fewest)) {
      nearest = name;
      fewest = edits;
    }
  }
  return nearest;
}

}  // namespace vintrell
