// Pure helpers that shape texts: trimming, filling, fitting into a column,
// ASCII case folding and classes, replacing characters and showing a flag.
// Each takes its texts by value and returns a new one; none can fail, and a
// result longer than its capacity keeps its first characters.
#ifndef VINTRELL_TEXT_TEXT_HELPERS_H_
#define VINTRELL_TEXT_TEXT_HELPERS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/text.h"

namespace vintrell {

// The byte that FitText puts in the last column of a text it had to cut.
inline constexpr char kCutMarker = '\x10';

// Removes `fill` from `s` as `mode` says, case-insensitively: "L" leading,
// "T" trailing, "B" both ends, "A" everywhere. Any other mode changes nothing.
LongText TrimText(LongText s, char fill, char mode);

// Returns exactly `width` characters: the start of `s`, cut without a mark or
// filled on the right with `fill`. A width below 0 acts as 0, above 255 as 255.
LongText PadText(LongText s, char fill, int width);

// Fits `s` into a column of exactly `width` characters. Trailing blanks are
// dropped first; a text that is still too long keeps its first width - 1
// characters followed by kCutMarker. Leading blanks are kept. Width 0 gives
// the empty text.
LongText FitText(LongText s, std::uint8_t width);

// Folds the capitals A to Z to small letters; every other byte, including the
// code page's accented capitals, is returned unchanged.
constexpr char LowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// ASCII's own classes, whatever the locale says.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

LongText LowerText(LongText s);

// True when `a` and `b` are the same with A to Z folded.
bool EqualFolded(std::string_view a, std::string_view b);

// Replaces every `old_char` in `s` by `new_char`.
LongText ReplaceChar(LongText s, char old_char, char new_char);

// Returns "Yes" for a non-zero flag and "No " (three characters) for zero;
// inline because every report line of a flag uses it.
inline Text<8> YesNoText(std::uint8_t flag) {
  Text<8> answer;
  std::memcpy(answer.buffer(), flag != 0 ? "Yes" : "No ", 3);
  answer.SetSize(3);
  return answer;
}

// The same characters as PadText and FitText, written straight into `out`
// for lines built in place. Each writes exactly `width` characters and
// returns the end of what it wrote.
// REQUIRES: `out` has room for `width` characters.
char* PadTextTo(char* out, std::string_view s, char fill, std::size_t width);
char* FitTextTo(char* out, std::string_view s, std::size_t width);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_TEXT_HELPERS_H_
