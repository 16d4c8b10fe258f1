#include "text/number_text.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(IntTextTest, RightAlignsAndNeverCuts) {
  struct Case {
    std::int64_t value;
    int width;
    std::string_view expected;
  };
  const Case cases[] = {
      {5, 3, "  5"},
      {-5, 3, " -5"},
      {12345, 3, "12345"},
      {7, 0, "7"},
      {0, 2, " 0"},
      {7, -4, "7"},
      {-1, 1, "-1"},
      {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntText(c.value, c.width).view(), c.expected) << c.value << " in " << c.width;
  }
  EXPECT_EQ(IntText(1, 300).size(), 255u);  // a width above 255 acts as 255
}

TEST(RealTextTest, RoundsHalfAwayFromZero) {
  struct Case {
    double value;
    int width, decimals;
    std::string_view expected;
  };
  const Case cases[] = {
      {1.5, 5, 3, "1.500"},
      {0.0625, 5, 3, "0.063"},  // printf would give 0.062
      {100.25, 5, 3, "100.250"},
      {-0.0625, 7, 3, " -0.063"},
      {2.5, 0, 0, "3"},
      {0.125, 1, 2, "0.13"},
      {0.0, 5, 3, "0.000"},
      {1e20, 0, 0, "100000000000000000000"},
      {123.456, 8, 20, "123.45600000000"},  // decimals above 11 act as 11
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.value, c.width, c.decimals).view(), c.expected) << c.value;
  }
}

TEST(RealTextTest, QuotientsAreExactForAnyFileSize) {
  // 24 / 640 is the tie 0.0375, which no double holds: only the quotient
  // form can round it up.
  EXPECT_EQ(RealText(24, 640, 5, 3).view(), "0.038");
  EXPECT_EQ(RealText(700, 640, 5, 3).view(), "1.094");
  EXPECT_EQ(RealText(100000, 640, 5, 3).view(), "156.250");
  EXPECT_EQ(RealText(40, 640, 5, 3).view(), "0.063");  // a tie
  EXPECT_EQ(RealText(641, 640, 5, 3).view(), "1.002");
  // The largest size a host allows: far beyond a double's 53 bits.
  EXPECT_EQ(RealText(std::numeric_limits<std::int64_t>::max(), 640, 5, 3).view(),
            "14411518807585587.198");
  EXPECT_EQ(RealText(std::numeric_limits<std::int64_t>::max() - 599, 640, 5, 3).view(),
            "14411518807585586.263");  // ...2.2625 rounds up
  EXPECT_EQ(RealText(1, 0, 5, 3).view(), "");
}

TEST(RealTextTest, EverySizeBelowAFewRecordsMatchesExactDecimalRounding) {
  for (std::int64_t size = 0; size < 4 * std::int64_t{640}; ++size) {
    // size/640 * 1000 = size * 25 / 16; round half up on that quotient.
    const std::int64_t thousandths = (size * 25 * 2 + 16) / 32;
    std::string expected = std::to_string(thousandths / 1000) + ".";
    const std::string fraction = std::to_string(thousandths % 1000);
    expected += std::string(3 - fraction.size(), '0') + fraction;
    ASSERT_EQ(RealText(size, 640, 5, 3).view(), expected) << size;
  }
}

}  // namespace
}  // namespace vintrell
