// A record as one row of PostgreSQL's COPY ... FROM STDIN in its text
// format, which psql reads from the script itself: values separated by TAB,
// the row ended by LF. In texts the backslash, TAB, LF and CR are written as
// \\, \t, \n and \r, so neither a value's bytes nor a line of "\." can end the
// data early; a NUL, which PostgreSQL's text cannot hold, is U+2400 as in
// the portable SQL. Flags are t and f, Raw a bytea in hex (\\x and the
// digits).
#ifndef VINTRELL_EXPORT_FORMATS_POSTGRES_COPY_H_
#define VINTRELL_EXPORT_FORMATS_POSTGRES_COPY_H_

#include <cstdint>
#include <string_view>

#include "text/code_page.h"

namespace vintrell {

// The most a text byte takes in a row: a decoded character or U+2400.
inline constexpr std::size_t kMaxCopyBytesPerChar = 3;

// Writes the characters of `text` as a COPY text value; sets `replaced_nul`
// when it held a NUL.
char* PutCopyText(char* p, std::string_view text, CodePage page, bool& replaced_nul);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_POSTGRES_COPY_H_
