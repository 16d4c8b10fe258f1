// The time of day on a Windows host: GetLocalTime, to the millisecond.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/clock.h"

namespace vintrell {
namespace {

std::uint32_t tick_counter = 0;

}  // namespace

TimeOfDay ReadTimeOfDay() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {.hour = static_cast<std::uint8_t>(now.wHour),
          .minute = static_cast<std::uint8_t>(now.wMinute),
          .second = static_cast<std::uint8_t>(now.wSecond > 59 ? 59 : now.wSecond),
          .hundredths = static_cast<std::uint8_t>(now.wMilliseconds / 10)};
}

std::uint32_t ReadTickCounter() { return tick_counter; }

void WriteTickCounter(std::uint32_t ticks) { tick_counter = ticks; }

}  // namespace vintrell
