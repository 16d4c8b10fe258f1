#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vintrell {
namespace {

constexpr int kMaxDecimals = 11;

std::uint64_t Magnitude(std::int64_t value) {
  // Negating in unsigned arithmetic keeps INT64_MIN exact.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Writes the decimal digits of `value` into the end of `buffer` and returns
// them as a view into it.
std::string_view Digits(std::uint64_t value, char (&buffer)[20]) {
  std::size_t at = sizeof buffer;
  do {
    buffer[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return {buffer + at, sizeof buffer - at};
}

// Writes `chars` right-aligned in `width` (0 to 255) and returns the end.
char* RightAlignedTo(char* out, std::string_view chars, int width) {
  const std::size_t target =
      static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(kMaxTextLength)));
  if (chars.size() < target) {
    std::memset(out, ' ', target - chars.size());
    out += target - chars.size();
  }
  std::memcpy(out, chars.data(), chars.size());
  return out + chars.size();
}

LongText RightAligned(std::string_view chars, int width) {
  char aligned[kMaxTextLength + 400];
  const char* end = RightAlignedTo(aligned, chars, width);
  return LongText(std::string_view(aligned, static_cast<std::size_t>(end - aligned)));
}

// Formats sign, whole part and `decimals` fraction digits (already rounded).
LongText FixedPointText(bool negative, std::uint64_t whole, std::uint64_t fraction, int decimals,
                        int width) {
  char chars[64];
  std::size_t length = 0;
  if (negative) chars[length++] = '-';
  char digit_buffer[20];
  for (const char c : Digits(whole, digit_buffer)) chars[length++] = c;
  if (decimals > 0) {
    chars[length++] = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      chars[length + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    length += static_cast<std::size_t>(decimals);
  }
  return RightAligned({chars, length}, width);
}

}  // namespace

char* IntTextTo(char* out, std::int64_t value, int width) {
  // Plain loops: the numbers of a listing are short, and library calls for
  // a few bytes would cost more than the bytes.
  char digits[20];
  std::size_t count = 0;
  std::uint64_t magnitude = Magnitude(value);
  do {
    digits[sizeof digits - ++count] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t length = count + (value < 0 ? 1 : 0);
  const auto target =
      static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(kMaxTextLength)));
  for (std::size_t i = length; i < target; ++i) *out++ = ' ';
  if (value < 0) *out++ = '-';
  for (std::size_t i = sizeof digits - count; i < sizeof digits; ++i) *out++ = digits[i];
  return out;
}

LongText IntText(std::int64_t value, int width) {
  LongText text;
  text.SetSize(static_cast<std::size_t>(IntTextTo(text.buffer(), value, width) - text.buffer()));
  return text;
}

LongText RealText(std::int64_t dividend, std::int64_t divisor, int width, int decimals) {
  if (divisor == 0) return LongText();
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const bool negative = (dividend < 0) != (divisor < 0) && dividend != 0;
  const std::uint64_t numerator = Magnitude(dividend);
  const std::uint64_t denominator = Magnitude(divisor);

  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::uint64_t whole = numerator / denominator;
  std::uint64_t left = numerator % denominator;
  std::uint64_t fraction = 0;
  // Long division, one decimal at a time. Both magnitudes are at most 2^63,
  // so left + left' < 2 * denominator never overflows: no wider type needed.
  for (int i = 0; i < decimals; ++i) {
    const std::uint64_t base = left;
    std::uint64_t digit = 0;
    left = 0;
    for (int j = 0; j < 10; ++j) {
      left += base;
      if (left >= denominator) {
        left -= denominator;
        ++digit;
      }
    }
    fraction = fraction * 10 + digit;
  }
  // Half away from zero: we work on the magnitude, so a half rounds it up.
  if (left >= denominator - left) {
    if (++fraction == scale) {
      fraction = 0;
      ++whole;
    }
  }
  return FixedPointText(negative, whole, fraction, decimals, width);
}

LongText RealText(double value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (std::isfinite(value)) {
    // A double is m * 2^exponent; when that fits a 64-bit quotient, take the
    // exact integer path.
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    auto m = static_cast<std::int64_t>(std::ldexp(mantissa, 53));
    exponent -= 53;
    while (m != 0 && m % 2 == 0 && exponent < 0) {
      m /= 2;
      ++exponent;
    }
    if (m == 0) return RealText(std::int64_t{0}, 1, width, decimals);
    if (exponent < 0 && exponent > -63) {
      return RealText(m, std::int64_t{1} << -exponent, width, decimals);
    }
    if (exponent >= 0 && exponent < 10) {
      return RealText(m * (std::int64_t{1} << exponent), 1, width, decimals);
    }
  }
  // What is left cannot be a tie at 11 decimals or fewer (a tie needs a
  // binary denominator of at most 2^12), and printf is correctly rounded
  // everywhere else.
  char chars[400];
  const int length = std::snprintf(chars, sizeof chars, "%.*f", decimals, value);
  return RightAligned({chars, static_cast<std::size_t>(std::max(length, 0))}, width);
}

}  // namespace vintrell
