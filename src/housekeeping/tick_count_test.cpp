#include "housekeeping/tick_count.h"

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(TickCountTest, TicksSinceMidnight) {
  struct Case {
    TimeOfDay time;
    std::uint32_t ticks;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},
      {{0, 0, 1, 0}, 18},
      {{0, 0, 0, 6}, 1},
      {{1, 0, 0, 0}, 65543},
      {{12, 0, 0, 0}, 786520},
      {{23, 59, 59, 99}, 1573039},
      // The exact product is 356,678.9999997861; double precision keeps it
      // below the whole number, as exact arithmetic does.
      {{5, 26, 30, 77}, 356678},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksSinceMidnight(c.time), c.ticks)
        << int{c.time.hour} << ":" << int{c.time.minute} << ":" << int{c.time.second} << "."
        << int{c.time.hundredths};
  }
}

TEST(TickCountTest, AdjustSetsTheCounterEitherWay) {
  for (const std::uint32_t start : {0u, 0xFFFFFFFFu}) {
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    // Midnight between the two readings starts the count again and leaves
    // no range to hold the counter: the measurement is then made anew
    // (midnight comes once, so twice is enough).
    for (int attempt = 0; attempt < 2 && (attempt == 0 || after < before); ++attempt) {
      WriteTickCounter(start);
      before = TicksSinceMidnight(ReadTimeOfDay());
      AdjustTickCount();
      after = TicksSinceMidnight(ReadTimeOfDay());
    }
    EXPECT_GE(ReadTickCounter(), before);
    EXPECT_LE(ReadTickCounter(), after);
  }
}

}  // namespace
}  // namespace vintrell
