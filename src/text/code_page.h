// The code pages the forum files' texts were written in, as Unicode.
#ifndef VINTRELL_TEXT_CODE_PAGE_H_
#define VINTRELL_TEXT_CODE_PAGE_H_

#include <cstdint>
#include <string_view>

namespace vintrell {

enum class CodePage {
  kCp437,   // the PC's own: box drawing, accented letters, Greek
  kLatin1,  // ISO 8859-1: each byte is its own code point
};

// Returns the Unicode code point of `byte` in `page`. Bytes below 0x80 are
// ASCII in both, control characters included.
char32_t CodePoint(CodePage page, unsigned char byte);

// Returns the UTF-8 bytes of `byte` in `page` (1 to 3 of them). The view
// points into a table that lives as long as the program.
std::string_view Utf8Of(CodePage page, unsigned char byte);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_CODE_PAGE_H_
