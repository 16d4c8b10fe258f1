#include "text/date_time_text.h"

#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// Joins three numbers of the given widths with `separator` and turns the
// alignment blanks into leading zeros.
Text<10> ZeroFilledTriple(std::uint16_t a, int width_a, std::uint16_t b, int width_b,
                          std::uint16_t c, int width_c, char separator) {
  LongText text = IntText(a, width_a);
  text.Append(separator);
  text.Append(IntText(b, width_b).view());
  text.Append(separator);
  text.Append(IntText(c, width_c).view());
  return CutText<10>(ReplaceChar(text, ' ', '0'));
}

}  // namespace

Text<10> DateText(DateTimeFields stamp) {
  return ZeroFilledTriple(stamp.month, 2, stamp.day, 2, stamp.year, 4, '/');
}

Text<10> TimeText(DateTimeFields stamp) {
  return ZeroFilledTriple(stamp.hour, 2, stamp.minute, 2, stamp.second, 2, ':');
}

}  // namespace vintrell
