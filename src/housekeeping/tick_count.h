// Sets the timer tick counter from the time of day, once at start-up.
#ifndef VINTRELL_HOUSEKEEPING_TICK_COUNT_H_
#define VINTRELL_HOUSEKEEPING_TICK_COUNT_H_

#include <cstdint>

#include "platform/clock.h"

namespace vintrell {

// Timer ticks per second of the PC's clock.
inline constexpr double kTicksPerSecond = 18.20648193;

// Returns the ticks since midnight at `time`: 0 at 00:00:00.00,
// 1,573,039 at 23:59:59.99.
std::uint32_t TicksSinceMidnight(TimeOfDay time);

// Stores the ticks of the current time of day into the counter, unless it
// already holds them.
void AdjustTickCount();

}  // namespace vintrell

#endif  // VINTRELL_HOUSEKEEPING_TICK_COUNT_H_
