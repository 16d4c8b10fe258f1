// The time of day, and the timer tick counter the start-up sets from it.
//
// A DOS machine keeps a count of timer ticks since midnight in its BIOS data
// area. A host has no such counter, so this layer holds a stand-in for the
// program's own use; reading and writing it cannot be interrupted, since no
// timer advances it.
#ifndef VINTRELL_PLATFORM_CLOCK_H_
#define VINTRELL_PLATFORM_CLOCK_H_

#include <cstdint>

namespace vintrell {

struct TimeOfDay {
  std::uint8_t hour = 0;        // 0 to 23
  std::uint8_t minute = 0;      // 0 to 59
  std::uint8_t second = 0;      // 0 to 59
  std::uint8_t hundredths = 0;  // 0 to 99
};

// Returns the host's local time of day, to the hundredth of a second.
TimeOfDay ReadTimeOfDay();

std::uint32_t ReadTickCounter();
void WriteTickCounter(std::uint32_t ticks);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_CLOCK_H_
