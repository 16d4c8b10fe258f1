#include "text/text_helpers.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vintrell {

LongText TrimText(LongText s, char fill, char mode) {
  const char upper_mode =
      (mode >= 'a' && mode <= 'z') ? static_cast<char>(mode - ('a' - 'A')) : mode;
  if (upper_mode != 'L' && upper_mode != 'T' && upper_mode != 'B' && upper_mode != 'A') {
    return s;
  }
  std::string_view chars = s.view();
  if (upper_mode != 'T') {
    const std::size_t first = chars.find_first_not_of(fill);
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

LongText PadText(LongText s, char fill, int width) {
  const std::size_t target =
      static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(kMaxTextLength)));
  s.Truncate(target);
  while (s.size() < target) s.Append(fill);
  return s;
}

LongText FitText(LongText s, std::uint8_t width) {
  LongText trimmed = TrimText(s, ' ', 'T');
  if (trimmed.size() <= width) return PadText(trimmed, ' ', width);
  trimmed.Truncate(width - 1u);
  trimmed.Append(kCutMarker);
  return trimmed;
}

LongText LowerText(LongText s) {
  for (std::size_t i = 0; i < s.size(); ++i) s.at(i) = LowerChar(s[i]);
  return s;
}

LongText ReplaceChar(LongText s, char old_char, char new_char) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == old_char) s.at(i) = new_char;
  }
  return s;
}

LongText LeftText(LongText s, std::uint8_t n) {
  s.Truncate(n);
  return s;
}

namespace {

// Finds `delim` in `s`; npos when it is empty or absent.
std::size_t FindDelimiter(const LongText& delim, const LongText& s) {
  if (delim.empty()) return std::string_view::npos;
  return s.view().find(delim.view());
}

}  // namespace

LongText TextBefore(LongText delim, LongText s) {
  const std::size_t at = FindDelimiter(delim, s);
  if (at == std::string_view::npos) return LongText();
  return LongText(s.view().substr(0, at));
}

LongText TextAfter(LongText delim, LongText s) {
  const std::size_t at = FindDelimiter(delim, s);
  if (at == std::string_view::npos) return LongText();
  return LongText(s.view().substr(at + delim.size()));
}

LongText ChooseText(std::uint8_t flag, LongText when_true, LongText when_false) {
  return flag != 0 ? when_true : when_false;
}

Text<8> YesNoText(std::uint8_t flag) {
  // The same choice as ChooseText, without widening both answers to 255.
  return flag != 0 ? Text<8>("Yes") : Text<8>("No ");
}

}  // namespace vintrell
