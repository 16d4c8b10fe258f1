#include "text/suggestion.h"

#include <string_view>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(NearestName, FindsTheSlipAndNothingFarther) {
  constexpr std::string_view kNames[] = {"format", "forum", "fields", "json", "jsonl", "csv", "lf"};
  struct Case {
    std::string_view typed;
    std::string_view nearest;
  };
  const Case cases[] = {
      {"fromat", "format"},   // two neighbours swapped
      {"frmat", "format"},    // one left out
      {"formatt", "format"},  // one too many
      {"FORMAT", "format"},   // A to Z folded
      {"forun", "forum"},     // one changed
      {"feilds", "fields"},
      {"jsno", "json"},
      {"jsonll", "jsonl"},
      {"jsonl", "jsonl"},  // the name itself, not a neighbour at one edit
      {"cvs", "csv"},
      {"cs", "csv"},
      {"xml", ""},  // three edits from everything
      {"f", ""},
      {"l", ""},        // every byte would be an edit
      {"formula", ""},  // three edits from format
      {"", ""},
      {"verbose", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestName(c.typed, kNames), c.nearest) << c.typed;
}

}  // namespace
}  // namespace vintrell
