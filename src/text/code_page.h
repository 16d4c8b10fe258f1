// The code pages the forum files' texts were written in, as Unicode.
#ifndef VINTRELL_TEXT_CODE_PAGE_H_
#define VINTRELL_TEXT_CODE_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vintrell {

// kNamedCodePages below says what each is.
enum class CodePage {
  kCp437,
  kCp850,
  kCp852,
  kCp865,
  kCp866,
  kLatin1,  // each byte is its own code point
  // Text that is UTF-8 already, such as a host path: every byte passes
  // through. Only for text that IsUtf8 accepts.
  kUtf8,
};

// The pages an -e option names, in the order messages (and the web page's
// menu) list them, each with what it was for.
struct NamedCodePage {
  std::string_view name;
  CodePage page;
  std::string_view description;
};
inline constexpr NamedCodePage kNamedCodePages[] = {
    {"cp437", CodePage::kCp437, "PC"},
    {"cp850", CodePage::kCp850, "Western Europe"},
    {"cp852", CodePage::kCp852, "Central Europe"},
    {"cp865", CodePage::kCp865, "Nordic"},
    {"cp866", CodePage::kCp866, "Cyrillic"},
    {"latin1", CodePage::kLatin1, "ISO 8859-1"},
};
inline constexpr std::string_view kCodePageNames = "cp437, cp850, cp852, cp865, cp866 or latin1";

// The page of kNamedCodePages called `name`; none for any other name.
std::optional<CodePage> CodePageNamed(std::string_view name);
// The name of `page` in kNamedCodePages ("utf-8" for kUtf8).
std::string_view CodePageName(CodePage page);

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

// Reads the character of UTF-8 `text` that starts at `at` into `point` and
// moves `at` past it; false, with `at` unmoved, when the bytes there are not
// well-formed UTF-8 (as IsUtf8 judges). REQUIRES: at < text.size().
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& point);

// The byte that stands for `point` in `page`, the reverse of CodePoint;
// none when the page has no such character. Not for kUtf8.
std::optional<unsigned char> ByteOf(CodePage page, char32_t point);
// A host's name of a file (a path, a FILE as typed) as UTF-8: its bytes as
// they are when they are UTF-8, as a rule; else each byte as Latin-1, which
// keeps every byte visible and the output UTF-8.
std::string HostNameUtf8(std::string_view name);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_CODE_PAGE_H_
