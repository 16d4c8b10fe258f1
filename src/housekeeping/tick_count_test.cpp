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
    WriteTickCounter(start);
    const std::uint32_t before = TicksSinceMidnight(ReadTimeOfDay());
    AdjustTickCount();
    const std::uint32_t after = TicksSinceMidnight(ReadTimeOfDay());
    EXPECT_GE(ReadTickCounter(), before);
    EXPECT_LE(ReadTickCounter(), after);
  }
}

}  // namespace
}  // namespace vintrell
