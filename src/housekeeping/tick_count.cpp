#include "housekeeping/tick_count.h"

namespace vintrell {

std::uint32_t TicksSinceMidnight(TimeOfDay time) {
  // Summed in this order, in double precision, as the counter was always set.
  const double seconds =
      ((time.hour * 3600.0 + time.minute * 60.0) + time.second) + time.hundredths / 100.0;
  return static_cast<std::uint32_t>(seconds * kTicksPerSecond);
}

void AdjustTickCount() {
  const std::uint32_t ticks = TicksSinceMidnight(ReadTimeOfDay());
  if (ReadTickCounter() != ticks) WriteTickCounter(ticks);
}

}  // namespace vintrell
