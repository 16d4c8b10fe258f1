/*
 * Runs ReadSourceDateEpoch over a table of values, checking the seconds and whether there is a
 * problem, but not its wording.
 */
#include "export/formats/export_writer.h"

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(SourceDateEpochTest, DigitsUpToTheYear9999AndNothingElse) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> seconds;
    bool refused;
  };
  // The limit is tried from both sides, and the row of nines would overflow 64 bits if the digits
  // were summed before the check.
  const Case cases[] = {
      {nullptr, {}, false},
      {"", {}, false},
      {"0", 0, false},
      {"1700000000", 1700000000, false},
      {"253402300799", 253402300799, false},
      {"253402300800", {}, true},
      {"99999999999999999999999", {}, true},
      {"-1", {}, true},
      {"+1", {}, true},
      {"1.5", {}, true},
      {"12 ", {}, true},
  };
  for (const Case& c : cases) {
    const SourceDate read = ReadSourceDateEpoch(c.value);
    // A std::string must not be made from a null pointer.
    const std::string shown = c.value == nullptr ? "(unset)" : c.value;
    EXPECT_EQ(read.seconds, c.seconds) << shown;
    EXPECT_EQ(!read.problem.empty(), c.refused) << shown;
  }
}

}  // namespace
}  // namespace vintrell
