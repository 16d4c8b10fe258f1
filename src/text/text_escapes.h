// How the bytes of a record's text become the characters of a JSON string,
// a CSV field or an SQL string literal, in UTF-8.
//
// Each format has one table of what its bytes need; a text is written as
// runs of bytes that need nothing, each copied whole, and the bytes between
// them, each written as the format says. The texts of a record, where most
// need nothing, first take one fixed step that finds that out without a
// branch (PutJsonStep, PutCsvStep).
#ifndef VINTRELL_TEXT_TEXT_ESCAPES_H_
#define VINTRELL_TEXT_TEXT_ESCAPES_H_

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/code_page.h"

namespace vintrell {

// A byte's needs, as bits; a text's are the OR of its bytes'.
using ByteClasses = std::array<std::uint8_t, 256>;
inline constexpr std::uint8_t kNeedsQuotes = 1;  // CSV: the field must be quoted
inline constexpr std::uint8_t kEscaped = 2;      // written some other way than itself
inline constexpr std::uint8_t kDecoded = 4;      // 0x80 and up: the code page decides

// JSON: a backslash form for the quote, the backslash and bytes below 0x20;
// \u00XX is the longest.
inline constexpr std::size_t kMaxJsonBytesPerChar = 6;
// Writes the characters of a JSON string holding `text`, without the quotes.
char* PutJsonChars(char* p, std::string_view text, CodePage page);

// CSV after RFC 4180, with a delimiter of choice.
struct CsvDialect {
  char delimiter = ',';
  // A field that starts with =, +, -, @, TAB or CR gets a leading ', so a
  // spreadsheet shows it as text instead of running it as a formula.
  bool guard_formulas = false;
  ByteClasses classes{};  // made by MakeCsvDialect
};
CsvDialect MakeCsvDialect(char delimiter, bool guard_formulas);

// A decoded byte takes at most three; a doubled quote two.
inline constexpr std::size_t kMaxCsvBytesPerChar = 3;
// Around a field's characters: two quotes and the guard.
inline constexpr std::size_t kCsvFieldFrame = 3;
// The most PutCsvField writes for a text of `size` bytes.
constexpr std::size_t CsvFieldBound(std::size_t size) {
  return kCsvFieldFrame + kMaxCsvBytesPerChar * size;
}

// Writes `text` as one CSV field: quoted (inner quotes doubled) when it
// holds the delimiter, a quote, CR, LF or TAB, and when it is empty, so
// that loaders which read a bare empty field as NULL (COPY) get a text;
// guarded when asked.
char* PutCsvField(char* p, std::string_view text, CodePage page, const CsvDialect& dialect);

// The same decisions for a text written in pieces: whether it needs quotes
// and the guard, then each piece's characters.
bool CsvNeedsGuard(std::string_view text, const CsvDialect& dialect);
bool CsvNeedsQuotes(std::string_view text, const CsvDialect& dialect);
char* PutCsvChars(char* p, std::string_view piece, CodePage page, const CsvDialect& dialect);

// A record's texts, in one fixed step of N bytes: the N bytes from the
// text's start must be readable whatever its size, and N + kStepSpill bytes
// writable from `p`. A text that fits the step and needs nothing but a copy
// (and, in CSV, quotes or the guard) takes no branch on its bytes or its
// length; any other is written as PutJsonChars and PutCsvField write it.
inline constexpr std::size_t kStepSpill = 2;

namespace step_detail {

// Byte i of the window at kValidBytes + 64 - size is 0xFF where i < size:
// the bytes of a step that belong to its text.
inline constexpr auto kValidBytes = [] {
  std::array<unsigned char, 128> made{};
  for (std::size_t i = 0; i < 64; ++i) made[i] = 0xFF;
  return made;
}();

// The one fast test, for the usual text that needs nothing but a copy:
// what the first `size` of N readable bytes hold. Bits of the answer:
inline constexpr unsigned kOther = 1;   // a byte below 0x20, from 0x80 on, or `first`
inline constexpr unsigned kSecond = 2;  // a byte equal to `second`
// A plain loop over a fixed count of bytes with no branch, which compilers
// turn into vector compares where the host has them; the bytes past `size`
// are masked out, whatever they hold.
template <std::size_t N>
inline unsigned ScanStep(const unsigned char* bytes, std::size_t size, unsigned char first,
                         unsigned char second) {
  static_assert(N <= 64);
  const unsigned char* const valid = kValidBytes.data() + 64 - std::min(size, N);
  std::uint8_t found = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint8_t c = bytes[i];
    // A byte outside 0x20 to 0x7F wraps to 0x60 or more.
    const bool other = static_cast<std::uint8_t>(c - 0x20) >= 0x60 || c == first;
    found |=
        static_cast<std::uint8_t>((other ? kOther : 0) | (c == second ? kSecond : 0)) & valid[i];
  }
  return found;
}

inline bool IsFormulaStart(unsigned char c) {
  return (c == '=') | (c == '+') | (c == '-') | (c == '@') | (c == '\t') | (c == '\r');
}

}  // namespace step_detail

template <std::size_t N>
inline char* PutJsonStep(char* p, const unsigned char* text, std::size_t size, CodePage page) {
  if (size > N || step_detail::ScanStep<N>(text, size, '"', '\\') != 0) {
    return PutJsonChars(p, {reinterpret_cast<const char*>(text), size}, page);
  }
  std::memcpy(p, text, N);
  return p + size;
}

template <std::size_t N>
inline char* PutCsvStep(char* p, const unsigned char* text, std::size_t size, CodePage page,
                        const CsvDialect& dialect) {
  const auto delimiter = static_cast<unsigned char>(dialect.delimiter);
  // Of what forces quotes, the step takes only the delimiter.
  const unsigned found = step_detail::ScanStep<N>(text, size, '"', delimiter);
  if (size > N || delimiter < 0x20 || delimiter >= 0x80 || (found & step_detail::kOther) != 0) {
    return PutCsvField(p, {reinterpret_cast<const char*>(text), size}, page, dialect);
  }
  // Quotes and guard are written and kept or not, with no branch.
  const bool guard = dialect.guard_formulas && size > 0 && step_detail::IsFormulaStart(text[0]);
  const bool quoted =
      (size == 0) | ((found & step_detail::kSecond) != 0) | (guard & (dialect.delimiter == '\''));
  *p = '"';
  p += quoted;
  *p = '\'';
  p += guard;
  std::memcpy(p, text, N);
  p += size;
  *p = '"';
  return p + quoted;
}

// SQL: a string literal in standard quoting, the quote doubled and nothing
// else escaped. A NUL, which PostgreSQL's text cannot hold, is written as
// U+2400 SYMBOL FOR NULL, a character no supported code page decodes to.
// SQLite's shell reads CR LF as a line end and drops the CR, even inside a
// literal, so a CR before an LF ends the literal and || joins the next one.
inline constexpr std::string_view kSqlNul = "\u2400";
inline constexpr std::string_view kSqlJoin = "' || '";
inline constexpr std::size_t kMaxSqlBytesPerChar = 1 + kSqlJoin.size();
// Writes the literal, quotes included; sets `replaced_nul` when the text
// held a NUL.
char* PutSqlLiteral(char* p, std::string_view text, CodePage page, bool& replaced_nul);

// Writes `byte` in decimal, 1 to 3 digits. REQUIRES: room for 4 bytes (one
// fixed move writes them all).
inline constexpr std::size_t kByteNumberRoom = 4;
char* PutByteNumber(char* p, std::uint8_t byte);

// Writes `number` in decimal: at most 20 digits.
inline constexpr std::size_t kMaxNumberDigits = 20;
char* PutNumber(char* p, std::uint64_t number);

// Appends each piece to `text`: a text or a character as it is, a number in
// decimal.
inline void AppendPiece(std::string& text, std::string_view piece) { text += piece; }
inline void AppendPiece(std::string& text, char piece) { text += piece; }
template <std::unsigned_integral Number>
void AppendPiece(std::string& text, Number number) {
  char digits[kMaxNumberDigits];
  text.append(digits, PutNumber(digits, number));
}
template <typename... Pieces>
void Append(std::string& text, const Pieces&... pieces) {
  (AppendPiece(text, pieces), ...);
}

// Writes the lower-case hex digits of `bytes`, two a byte.
char* PutHex(char* p, std::string_view bytes);

}  // namespace vintrell

#endif  // VINTRELL_TEXT_TEXT_ESCAPES_H_
