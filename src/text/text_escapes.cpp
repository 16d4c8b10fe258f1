#include "text/text_escapes.h"

#include <algorithm>
#include <cstring>

#include "text/text.h"

namespace vintrell {
namespace {

constexpr ByteClasses JsonClasses() {
  ByteClasses classes{};
  for (int b = 0; b < 256; ++b) {
    const bool escaped = b < 0x20 || b == '"' || b == '\\';
    classes[static_cast<std::size_t>(b)] = b >= 0x80 ? kDecoded : escaped ? kEscaped : 0;
  }
  return classes;
}

constexpr ByteClasses SqlClasses() {
  ByteClasses classes{};
  for (int b = 0; b < 256; ++b) {
    const bool escaped = b == 0 || b == '\'' || b == '\r';
    classes[static_cast<std::size_t>(b)] = b >= 0x80 ? kDecoded : escaped ? kEscaped : 0;
  }
  return classes;
}

constexpr ByteClasses kJsonClasses = JsonClasses();
constexpr ByteClasses kSqlClasses = SqlClasses();

// No page decodes a byte to the character NUL stands for in SQL, so the
// replacement is never mistaken for a stored character.
static_assert(kSqlNul.size() == 3);

// The OR of the classes of every byte of `text`: eight lookups a step, with
// no test between them; the last step overlaps the one before it, which an
// OR does not mind.
std::uint8_t ClassesOf(const ByteClasses& classes, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const auto eight = [&](std::size_t at) {
    return classes[bytes[at]] | classes[bytes[at + 1]] | classes[bytes[at + 2]] |
           classes[bytes[at + 3]] | classes[bytes[at + 4]] | classes[bytes[at + 5]] |
           classes[bytes[at + 6]] | classes[bytes[at + 7]];
  };
  unsigned found = 0;
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) found |= eight(at);
    found |= eight(size - 8);
  } else {
    for (std::size_t at = 0; at < size; ++at) found |= classes[bytes[at]];
  }
  return static_cast<std::uint8_t>(found);
}

// Writes `text`: a byte that `classes` gives no kEscaped or kDecoded is
// copied, and `put_special` writes each other.
template <typename PutSpecial>
char* PutInRuns(char* p, std::string_view text, const ByteClasses& classes,
                PutSpecial put_special) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((classes[byte] & (kEscaped | kDecoded)) == 0) {
      *p++ = static_cast<char>(byte);
    } else {
      p = put_special(p, i);
    }
  }
  return p;
}

char* PutDecoded(char* p, CodePage page, unsigned char byte) {
  return CopyChars(p, Utf8Of(page, byte));
}

// JSON's characters for one byte that needs work.
char* PutJsonSpecial(char* p, unsigned char byte, CodePage page) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (byte >= 0x80) return PutDecoded(p, page, byte);
  *p++ = '\\';
  switch (byte) {
    case '"':
      *p++ = '"';
      break;
    case '\\':
      *p++ = '\\';
      break;
    case '\n':
      *p++ = 'n';
      break;
    case '\r':
      *p++ = 'r';
      break;
    case '\t':
      *p++ = 't';
      break;
    case '\b':
      *p++ = 'b';
      break;
    case '\f':
      *p++ = 'f';
      break;
    default:
      *p++ = 'u';
      *p++ = '0';
      *p++ = '0';
      *p++ = kHex[byte >> 4];
      *p++ = kHex[byte & 0xF];
  }
  return p;
}

bool StartsAFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text[0];
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

}  // namespace

char* PutJsonChars(char* p, std::string_view text, CodePage page) {
  return PutInRuns(p, text, kJsonClasses, [&](char* at, std::size_t i) {
    return PutJsonSpecial(at, static_cast<unsigned char>(text[i]), page);
  });
}

CsvDialect MakeCsvDialect(char delimiter, bool guard_formulas) {
  CsvDialect dialect;
  dialect.delimiter = delimiter;
  dialect.guard_formulas = guard_formulas;
  for (int b = 0x80; b < 0x100; ++b) dialect.classes[static_cast<std::size_t>(b)] = kDecoded;
  // TAB as well as CR and LF: spreadsheets split on it by default.
  for (const char c : {'\r', '\n', '\t', delimiter}) {
    dialect.classes[static_cast<unsigned char>(c)] |= kNeedsQuotes;
  }
  dialect.classes['"'] = kNeedsQuotes | kEscaped;
  return dialect;
}

bool CsvNeedsGuard(std::string_view text, const CsvDialect& dialect) {
  return dialect.guard_formulas && StartsAFormula(text);
}

bool CsvNeedsQuotes(std::string_view text, const CsvDialect& dialect) {
  // A guard of ' makes a field that holds the delimiter when that is '.
  return text.empty() || (ClassesOf(dialect.classes, text) & kNeedsQuotes) != 0 ||
         (dialect.delimiter == '\'' && CsvNeedsGuard(text, dialect));
}

char* PutCsvChars(char* p, std::string_view piece, CodePage page, const CsvDialect& dialect) {
  return PutInRuns(p, piece, dialect.classes, [&](char* at, std::size_t i) {
    const auto byte = static_cast<unsigned char>(piece[i]);
    if (byte >= 0x80) return PutDecoded(at, page, byte);
    *at++ = '"';  // the only byte escaped: the quote, doubled
    *at++ = '"';
    return at;
  });
}

char* PutCsvField(char* p, std::string_view text, CodePage page, const CsvDialect& dialect) {
  const std::uint8_t classes = ClassesOf(dialect.classes, text);
  const bool guard = CsvNeedsGuard(text, dialect);
  const bool quoted =
      text.empty() || (classes & kNeedsQuotes) != 0 || (guard && dialect.delimiter == '\'');
  if (quoted) *p++ = '"';
  if (guard) *p++ = '\'';
  p = (classes & (kEscaped | kDecoded)) == 0 ? CopyChars(p, text)
                                             : PutCsvChars(p, text, page, dialect);
  if (quoted) *p++ = '"';
  return p;
}

char* PutSqlLiteral(char* p, std::string_view text, CodePage page, bool& replaced_nul) {
  *p++ = '\'';
  // Most texts need nothing: the table's branch-free pass finds that out.
  if ((ClassesOf(kSqlClasses, text) & (kEscaped | kDecoded)) == 0) {
    p = CopyChars(p, text);
    *p++ = '\'';
    return p;
  }
  p = PutInRuns(p, text, kSqlClasses, [&](char* at, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) return PutDecoded(at, page, byte);
    if (byte == '\'') {
      *at++ = '\'';
      *at++ = '\'';
    } else if (byte == '\r') {
      *at++ = '\r';
      if (i + 1 < text.size() && text[i + 1] == '\n') at = CopyChars(at, kSqlJoin);
    } else {
      replaced_nul = true;
      at = CopyChars(at, kSqlNul);
    }
    return at;
  });
  *p++ = '\'';
  return p;
}

char* PutByteNumber(char* p, std::uint8_t byte) {
  // Every byte's digits, made once at compile time: flags' neighbours,
  // counts and codes are a third of a record's values.
  struct Digits {
    char chars[4];
    std::uint8_t length;
  };
  static constexpr auto kDigits = [] {
    std::array<Digits, 256> made{};
    for (int b = 0; b < 256; ++b) {
      Digits& d = made[static_cast<std::size_t>(b)];
      if (b >= 100) d.chars[d.length++] = static_cast<char>('0' + b / 100);
      if (b >= 10) d.chars[d.length++] = static_cast<char>('0' + b / 10 % 10);
      d.chars[d.length++] = static_cast<char>('0' + b % 10);
    }
    return made;
  }();
  const Digits& digits = kDigits[byte];
  std::memcpy(p, digits.chars, 4);
  return p + digits.length;
}

char* PutNumber(char* p, std::uint64_t number) {
  // Two digits a step: a record's number is written for every record.
  static constexpr auto kPairs = [] {
    std::array<std::array<char, 2>, 100> made{};
    for (std::size_t n = 0; n < 100; ++n) {
      made[n] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    }
    return made;
  }();
  char digits[20];
  char* first = digits + sizeof digits;
  while (number >= 100) {
    first -= 2;
    std::memcpy(first, kPairs[number % 100].data(), 2);
    number /= 100;
  }
  if (number >= 10) {
    first -= 2;
    std::memcpy(first, kPairs[number].data(), 2);
  } else {
    *--first = static_cast<char>('0' + number);
  }
  return CopyChars(p, {first, static_cast<std::size_t>(digits + sizeof digits - first)});
}

char* PutHex(char* p, std::string_view bytes) {
  // Both digits of a byte in one move: Raw is two thirds of a record's
  // output when asked for.
  static constexpr auto kPairs = [] {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> made{};
    for (std::size_t b = 0; b < 256; ++b) made[b] = {kHex[b >> 4], kHex[b & 0xF]};
    return made;
  }();
  for (const char c : bytes) {
    std::memcpy(p, kPairs[static_cast<unsigned char>(c)].data(), 2);
    p += 2;
  }
  return p;
}

}  // namespace vintrell
