#include "platform/console_text.h"

#include <array>

namespace vintrell {
namespace {

// The PC's screen glyphs of the control bytes 0x00 to 0x1F, the same in
// every DOS code page; the five that a DOS console acts on are kept.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\a',
    u'\b',     u'\t',     u'\n',     u'\u2642', u'\u2640', u'\r',     u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
constexpr char16_t kDeleteGlyph = u'\u2302';
constexpr char16_t kReplacement = u'\uFFFD';

std::size_t PutCodePoint(std::uint32_t code_point, char16_t* at) {
  if (code_point < 0x10000) {
    *at = static_cast<char16_t>(code_point);
    return 1;
  }
  code_point -= 0x10000;
  at[0] = static_cast<char16_t>(0xD800 + (code_point >> 10));
  at[1] = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  return 2;
}

}  // namespace

std::size_t ConsoleText::Decode(std::string_view bytes, std::span<char16_t> text) {
  std::size_t count = 0;
  if (page_ != CodePage::kUtf8) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      text[count++] = byte < kControlGlyphs.size() ? kControlGlyphs[byte]
                      : byte == 0x7F               ? kDeleteGlyph
                                                   : static_cast<char16_t>(CodePoint(page_, byte));
    }
    return count;
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (continuations_left_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
        if (--continuations_left_ > 0) continue;
        const bool valid = code_point_ >= smallest_ && code_point_ <= 0x10FFFF &&
                           (code_point_ < 0xD800 || code_point_ > 0xDFFF);
        count += valid ? PutCodePoint(code_point_, &text[count])
                       : PutCodePoint(kReplacement, &text[count]);
        continue;
      }
      // Cut short: the sequence so far is one U+FFFD, and this byte starts
      // afresh.
      continuations_left_ = 0;
      text[count++] = kReplacement;
    }
    if (byte < 0x80) {
      text[count++] = static_cast<char16_t>(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      code_point_ = byte & 0x1Fu;
      smallest_ = 0x80;
      continuations_left_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      code_point_ = byte & 0x0Fu;
      smallest_ = 0x800;
      continuations_left_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      code_point_ = byte & 0x07u;
      smallest_ = 0x10000;
      continuations_left_ = 3;
    } else {
      text[count++] = kReplacement;
    }
  }
  return count;
}

int WriteToStream(StreamEnd& end, ConsoleText& text, std::string_view bytes) {
  if (!end.IsConsole()) return end.WriteBytes(bytes);
  // A piece at a time through a buffer on the stack.
  constexpr std::size_t kPiece = 1024;
  std::array<char16_t, 2 * kPiece> units;
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kPiece);
    bytes.remove_prefix(piece.size());
    const std::size_t count = text.Decode(piece, units);
    if (count == 0) continue;
    if (const int failed = end.WriteText(std::u16string_view(units.data(), count)); failed != 0) {
      return failed;
    }
  }
  return 0;
}

}  // namespace vintrell
