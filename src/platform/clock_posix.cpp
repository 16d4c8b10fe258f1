// The time of day on a POSIX host.
#include <time.h>

#include <algorithm>

#include "platform/clock.h"

namespace vintrell {
namespace {

std::uint32_t tick_counter = 0;

}  // namespace

TimeOfDay ReadTimeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) return {};
  return {.hour = static_cast<std::uint8_t>(local.tm_hour),
          .minute = static_cast<std::uint8_t>(local.tm_min),
          // A leap second reads as 60; DOS never shows one.
          .second = static_cast<std::uint8_t>(std::min(local.tm_sec, 59)),
          .hundredths = static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

std::uint32_t ReadTickCounter() { return tick_counter; }

void WriteTickCounter(std::uint32_t ticks) { tick_counter = ticks; }

}  // namespace vintrell
