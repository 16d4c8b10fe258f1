// Numbers as text, right-aligned in a minimum width and never cut.
#ifndef VINTRELL_TEXT_NUMBER_TEXT_H_
#define VINTRELL_TEXT_NUMBER_TEXT_H_

#include <cstdint>

#include "text/text.h"

namespace vintrell {

// Writes `value` in decimal ("-" ahead of a negative one), filled on the left
// with blanks to `width` characters. A width of 0 or less adds nothing and a
// width above 255 acts as 255; the digits themselves are never cut.
LongText IntText(std::int64_t value, int width);

// Writes the characters of IntText(value, width) into `out` and returns the
// end of what it wrote: at most max(width, 20) characters, width at most 255.
char* IntTextTo(char* out, std::int64_t value, int width);

// Writes `value` with exactly `decimals` digits after the point (none and no
// point for 0; above 11 acts as 11), rounded half away from zero, aligned in
// `width` as IntText does. Rounding is exact for every double.
LongText RealText(double value, int width, int decimals);

// The same for the real number dividend / divisor, computed exactly in
// integers, so that a file size over 640 rounds right for any size.
// REQUIRES: divisor != 0 (a zero divisor gives the empty text).
LongText RealText(std::int64_t dividend, std::int64_t divisor, int width, int decimals);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_NUMBER_TEXT_H_
