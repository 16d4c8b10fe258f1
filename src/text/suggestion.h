// "Did you mean": the known name nearest to a mistyped one.
#ifndef VINTRELL_TEXT_SUGGESTION_H_
#define VINTRELL_TEXT_SUGGESTION_H_

#include <span>
#include <string_view>

namespace vintrell {

// The one of `names` that `typed` is a slip of: the first at the fewest
// edits (a byte typed, left out, changed, or two neighbours swapped; A to Z
// folded), when there are at most one edit per three bytes of the name, at
// most two, and fewer than the bytes typed; empty when none is that near.
// An exact match is its own answer.
std::string_view NearestName(std::string_view typed, std::span<const std::string_view> names);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_SUGGESTION_H_
