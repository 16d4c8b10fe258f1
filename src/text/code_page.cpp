/*
 * Turns single bytes of a code page into code points or UTF-8, and tests whether a text is
 * well-formed UTF-8. The per-byte UTF-8 comes from tables built at compile time by passing each
 * byte through PointOf and Encode, so a lookup is one index. Text that is UTF-8 already uses a
 * table returning each byte unchanged. IsUtf8 stands apart from the tables and decodes whole
 * sequences.
 */
#include "text/code_page.h"

#include <array>

namespace vintrell {
namespace {

// Code points of cp437's bytes 0x80 to 0xFF.
constexpr char32_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Three bytes are enough because no code point in these pages lies above U+FFFF. The bytes are not
// NUL-terminated; length alone says how many count.
struct Utf8 {
  char bytes[3];
  std::uint8_t length;
};

// Each byte after the first carries six bits. Byte 0x80 of cp437 is U+00C7 and gives C3 87; byte
// 0x9E is U+20A7 and gives E2 82 A7. Points above U+FFFF must not be passed.
constexpr Utf8 Encode(char32_t point) {
  if (point < 0x80) return {{static_cast<char>(point), 0, 0}, 1};
  if (point < 0x800) {
    return {{static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F)), 0},
            2};
  }
  return {{static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
           static_cast<char>(0x80 | (point & 0x3F))},
          3};
}

// Latin-1 bytes equal their code points. In UTF-8 a byte from 0x80 up is only part of a character,
// so it has no code point of its own and gives U+FFFD.
constexpr char32_t PointOf(CodePage page, unsigned char byte) {
  if (byte < 0x80 || page == CodePage::kLatin1) return byte;
  if (page == CodePage::kUtf8) return U'\uFFFD';
  return kCp437High[byte - 0x80];
}

// Both pages encoded once, at compile time: the exporter looks up every
// byte of every text.
constexpr std::array<Utf8, 256> EncodeAll(CodePage page) {
  std::array<Utf8, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = Encode(PointOf(page, static_cast<unsigned char>(byte)));
  }
  return table;
}

constexpr std::array<Utf8, 256> kCp437Utf8 = EncodeAll(CodePage::kCp437);
constexpr std::array<Utf8, 256> kLatin1Utf8 = EncodeAll(CodePage::kLatin1);

// Each byte as itself, for text that is UTF-8 already.
constexpr std::array<Utf8, 256> PassThrough() {
  std::array<Utf8, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = {{static_cast<char>(byte), 0, 0}, 1};
  }
  return table;
}
constexpr std::array<Utf8, 256> kPassThrough = PassThrough();

}  // namespace

char32_t CodePoint(CodePage page, unsigned char byte) { return PointOf(page, byte); }

// The view points into a static table and stays valid for the whole run. For UTF-8 a high byte
// comes back alone, so the pieces form characters again only when joined in order; CodePoint would
// give U+FFFD for the same byte.
std::string_view Utf8Of(CodePage page, unsigned char byte) {
  const std::array<Utf8, 256>& table = page == CodePage::kCp437    ? kCp437Utf8
                                       : page == CodePage::kLatin1 ? kLatin1Utf8
                                                                   : kPassThrough;
  const Utf8& utf8 = table[byte];
  return {utf8.bytes, utf8.length};
}

// Empty text passes. Each round checks one whole character and moves past it.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;  // the smallest code point of this length: no overlongs
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The lead byte's top bits give the length, and its remaining bits start the code point.
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      point = lead & 0x1F;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      point = lead & 0x0F;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      point = lead & 0x07;
      least = 0x10000;
    } else {
      return false;  // a continuation byte where a character should start
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Rejects what has the right shape but is no character: C0 80 decodes to 0, below 0x80; ED A0
    // 80 is the surrogate U+D800; F4 90 80 80 is 0x110000, past the last code point.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace vintrell
