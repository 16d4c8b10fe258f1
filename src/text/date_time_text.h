// Dates and times as the zero-filled texts MM/DD/YYYY and HH:MM:SS.
#ifndef VINTRELL_TEXT_DATE_TIME_TEXT_H_
#define VINTRELL_TEXT_DATE_TIME_TEXT_H_

#include <cstdint>

#include "text/text.h"

namespace vintrell {

// An unpacked date and time; the year is the full year (1995, not 95).
struct DateTimeFields {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// Returns MM/DD/YYYY, cut to 10 characters: a five-digit year loses its last
// digit, as the fixed column demands.
Text<10> DateText(DateTimeFields stamp);

// Returns HH:MM:SS (cut to 10 characters should a field be out of range).
Text<10> TimeText(DateTimeFields stamp);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_DATE_TIME_TEXT_H_
