/*
 * Shapes texts in two layers. PadTextTo and FitTextTo write into memory the caller owns and return
 * the end of what they wrote; PadText and FitText run them on a fresh LongText's buffer and take
 * its size from that end, so both forms give the same characters. TrimText, LowerText and
 * ReplaceChar work on their own by-value copy.
 */
#include "text/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace vintrell {

LongText TrimText(LongText s, char fill, char mode) {
  const char upper_mode =
      (mode >= 'a' && mode <= 'z') ? static_cast<char>(mode - ('a' - 'A')) : mode;
  if (upper_mode != 'L' && upper_mode != 'T' && upper_mode != 'B' && upper_mode != 'A') {
    return s;
  }
  std::string_view chars = s.view();
  // B and A take both ends: "  a b  " loses 2 blanks here and 2 below, leaving "a b".
  if (upper_mode != 'T') {
    const std::size_t first = chars.find_first_not_of(fill);
    // A text of nothing but fill gives npos, and remove_prefix past the size is undefined, so the
    // whole view is dropped instead.
    chars.remove_prefix(first == std::string_view::npos ? chars.size() : first);
  }
  if (upper_mode != 'L') {
    const std::size_t last = chars.find_last_not_of(fill);
    chars = chars.substr(0, last == std::string_view::npos ? 0 : last + 1);
  }
  if (upper_mode != 'A') return LongText(chars);
  LongText kept;
  for (const char c : chars) {
    if (c != fill) kept.Append(c);
  }
  return kept;
}

char* PadTextTo(char* out, std::string_view s, char fill, std::size_t width) {
  // Fill all of the width, then copy over it: for the listing's constant
  // widths the fill is a few fixed stores.
  std::memset(out, fill, width);
  // Comes after the fill, so `s` must not lie in `out`: the memset would wipe it first.
  CopyChars(out, s.substr(0, width));
  return out + width;
}

char* FitTextTo(char* out, std::string_view s, std::size_t width) {
  // Only trailing blanks go: leading ones are part of the value.
  const std::size_t last = s.find_last_not_of(' ');
  const std::string_view trimmed = s.substr(0, last == std::string_view::npos ? 0 : last + 1);
  if (trimmed.size() <= width) return PadTextTo(out, trimmed, ' ', width);
  // No column, no room for even the marker.
  if (width == 0) return out;
  // Width 0 has returned above, as width - 1 would wrap to the largest size_t here.
  CopyChars(out, trimmed.substr(0, width - 1));
  out[width - 1] = kCutMarker;
  return out + width;
}

LongText PadText(LongText s, char fill, int width) {
  // Clamped while still an int: -3 cast first would become a huge size.
  const std::size_t target =
      static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(kMaxTextLength)));
  LongText padded;
  padded.SetSize(static_cast<std::size_t>(PadTextTo(padded.buffer(), s.view(), fill, target) -
                                          padded.buffer()));
  return padded;
}

LongText FitText(LongText s, std::uint8_t width) {
  LongText fitted;
  fitted.SetSize(
      static_cast<std::size_t>(FitTextTo(fitted.buffer(), s.view(), width) - fitted.buffer()));
  return fitted;
}

LongText LowerText(LongText s) {
  for (std::size_t i = 0; i < s.size(); ++i) s.at(i) = LowerChar(s[i]);
  return s;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  // Also keeps b[i] in range, since the loop counts by a's size.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  }
  return true;
}

LongText ReplaceChar(LongText s, char old_char, char new_char) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == old_char) s.at(i) = new_char;
  }
  return s;
}

}  // namespace vintrell
