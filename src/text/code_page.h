// The code pages the forum files' texts were written in, as Unicode.
#ifndef VINTRELL_TEXT_CODE_PAGE_H_
#define VINTRELL_TEXT_CODE_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vintrell {

enum class CodePage {
  kCp437,   // the PC's own: box drawing, accented letters, Greek
  kCp850,   // Western Europe
  kCp852,   // Central Europe
  kCp865,   // Nordic
  kCp866,   // Cyrillic
  kLatin1,  // ISO 8859-1: each byte is its own code point
  // Text that is UTF-8 already, such as a host path: every byte passes
  // through. Only for text that IsUtf8 accepts.
  kUtf8,
};

// Returns the Unicode code point of `byte` in `page`. Bytes below 0x80 are
// ASCII in every page, control characters included. In kUtf8 a byte of 0x80
// or more is part of a sequence and has none of its own: U+FFFD.
char32_t CodePoint(CodePage page, unsigned char byte);

// True when `text` is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// Returns the UTF-8 bytes of `byte` in `page` (1 to 3 of them). The view
// points into a table that lives as long as the program.
std::string_view Utf8Of(CodePage page, unsigned char byte);

// A host's name of a file (a path, a FILE as typed) as UTF-8: its bytes as
// they are when they are UTF-8, as a rule; else each byte as Latin-1, which
// keeps every byte visible and the output UTF-8.
std::string HostNameUtf8(std::string_view name);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_CODE_PAGE_H_
