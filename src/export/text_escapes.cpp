#include "export/text_escapes.h"

#include <cstring>

#include "text/text.h"

namespace vintrell {
namespace {

// Tests on eight bytes at once, for the scan that finds a text needs
// nothing. Each is exact as a yes or no for the whole word, which is all
// the scan asks; the tables then say which bytes.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;
constexpr std::uint64_t AnyBelow(std::uint64_t w, unsigned char n) {  // n <= 128
  return (w - kOnes * n) & ~w & kHighs;
}
constexpr std::uint64_t AnyEqual(std::uint64_t w, unsigned char c) {
  return AnyBelow(w ^ (kOnes * c), 1);
}

template <std::size_t N>
std::uint64_t Load(const unsigned char* bytes) {
  if constexpr (N == 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
  } else {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
  }
}

// Hands `visit` words that together hold every byte of `text` and no other:
// whole words, the last overlapping the one before; a short text as
// overlapping halves, or its bytes repeated. Nothing outside `text` is read.
template <typename Visit>
void ForEachWord(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) visit(Load<8>(bytes + at));
    visit(Load<8>(bytes + size - 8));
  } else if (size >= 4) {
    visit(Load<4>(bytes) | Load<4>(bytes + size - 4) << 32);
  } else if (size > 0) {
    const std::uint64_t three = std::uint64_t{bytes[0]} | std::uint64_t{bytes[size / 2]} << 8 |
                                std::uint64_t{bytes[size - 1]} << 16;
    visit(three | three << 24 | (three & 0xFFFF) << 48);
  }
}

constexpr ByteClasses JsonClasses() {
  ByteClasses classes{};
  for (int b = 0; b < 256; ++b) {
    classes[static_cast<std::size_t>(b)] = b >= 0x80                             ? kDecoded
                                           : (b < 0x20 || b == '"' || b == '\\') ? kEscaped
                                                                                 : 0;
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

// Once quoting is decided, only the quote and the 8-bit bytes need anything
// in a CSV field, whatever the delimiter.
constexpr ByteClasses CsvCharClasses() {
  ByteClasses classes{};
  for (int b = 0x80; b < 0x100; ++b) classes[static_cast<std::size_t>(b)] = kDecoded;
  classes['"'] = kEscaped;
  return classes;
}

constexpr ByteClasses kJsonClasses = JsonClasses();
constexpr ByteClasses kCsvCharClasses = CsvCharClasses();
constexpr ByteClasses kSqlClasses = SqlClasses();

// No page decodes a byte to the character NUL stands for in SQL, so the
// replacement is never mistaken for a stored character.
static_assert(kSqlNul.size() == 3);

// The bytes from `from` on that need nothing under `mask`.
std::size_t PlainRun(const ByteClasses& classes, std::uint8_t mask, std::string_view text,
                     std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && (classes[static_cast<unsigned char>(text[end])] & mask) == 0) ++end;
  return end - from;
}

char* PutDecoded(char* p, CodePage page, unsigned char byte) {
  return CopyChars(p, Utf8Of(page, byte));
}

// JSON's characters for a text known to hold bytes that need escaping.
char* PutJsonEscaped(char* p, std::string_view text, CodePage page) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t run = PlainRun(kJsonClasses, kEscaped | kDecoded, text, i);
    p = CopyChars(p, text.substr(i, run));
    i += run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (kJsonClasses[byte] == kDecoded) {
      p = PutDecoded(p, page, byte);
      continue;
    }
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

std::uint8_t ClassesOf(const ByteClasses& classes, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // Eight lookups a step, with no test between them; the last step overlaps
  // the one before it, which an OR does not mind.
  unsigned found = 0;
  if (size >= 8) {
    const auto eight = [&](std::size_t at) {
      found |= classes[bytes[at]] | classes[bytes[at + 1]] | classes[bytes[at + 2]] |
               classes[bytes[at + 3]] | classes[bytes[at + 4]] | classes[bytes[at + 5]] |
               classes[bytes[at + 6]] | classes[bytes[at + 7]];
    };
    for (std::size_t at = 0; at + 8 < size; at += 8) eight(at);
    eight(size - 8);
  } else {
    for (std::size_t at = 0; at < size; ++at) found |= classes[bytes[at]];
  }
  return static_cast<std::uint8_t>(found);
}

char* PutJsonChars(char* p, std::string_view text, CodePage page) {
  std::uint64_t found = 0;
  ForEachWord(text, [&found](std::uint64_t w) {
    found |= (w & kHighs) | AnyBelow(w, 0x20) | AnyEqual(w, '"') | AnyEqual(w, '\\');
  });
  return found == 0 ? CopyChars(p, text) : PutJsonEscaped(p, text, page);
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
  return (ClassesOf(dialect.classes, text) & kNeedsQuotes) != 0 ||
         (dialect.delimiter == '\'' && CsvNeedsGuard(text, dialect));
}

char* PutCsvChars(char* p, std::string_view piece, CodePage page) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const std::size_t run = PlainRun(kCsvCharClasses, kEscaped | kDecoded, piece, i);
    p = CopyChars(p, piece.substr(i, run));
    i += run;
    if (i == piece.size()) break;
    const auto byte = static_cast<unsigned char>(piece[i]);
    if (byte >= 0x80) {
      p = PutDecoded(p, page, byte);
    } else {
      *p++ = '"';
      *p++ = '"';
    }
  }
  return p;
}

char* PutCsvField(char* p, std::string_view text, CodePage page, const CsvDialect& dialect) {
  std::uint64_t forces_quotes = 0;
  std::uint64_t needs_more = 0;
  const auto delimiter = static_cast<unsigned char>(dialect.delimiter);
  ForEachWord(text, [&](std::uint64_t w) {
    const std::uint64_t quote = AnyEqual(w, '"');
    forces_quotes |=
        quote | AnyEqual(w, delimiter) | AnyEqual(w, '\r') | AnyEqual(w, '\n') | AnyEqual(w, '\t');
    needs_more |= quote | (w & kHighs);
  });
  const bool guard = CsvNeedsGuard(text, dialect);
  const bool quoted = forces_quotes != 0 || (guard && dialect.delimiter == '\'');
  if (quoted) *p++ = '"';
  if (guard) *p++ = '\'';
  p = needs_more == 0 ? CopyChars(p, text) : PutCsvChars(p, text, page);
  if (quoted) *p++ = '"';
  return p;
}

char* PutSqlLiteral(char* p, std::string_view text, CodePage page, bool& replaced_nul) {
  *p++ = '\'';
  std::uint64_t found = 0;
  ForEachWord(text, [&found](std::uint64_t w) {
    found |= (w & kHighs) | AnyBelow(w, 1) | AnyEqual(w, '\'') | AnyEqual(w, '\r');
  });
  if (found == 0) {
    p = CopyChars(p, text);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t run = PlainRun(kSqlClasses, kEscaped | kDecoded, text, i);
      p = CopyChars(p, text.substr(i, run));
      i += run;
      if (i == text.size()) break;
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x80) {
        p = PutDecoded(p, page, byte);
      } else if (byte == '\'') {
        *p++ = '\'';
        *p++ = '\'';
      } else if (byte == '\r') {
        *p++ = '\r';
        if (i + 1 < text.size() && text[i + 1] == '\n') p = CopyChars(p, kSqlJoin);
      } else {
        replaced_nul = true;
        p = CopyChars(p, kSqlNul);
      }
    }
  }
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

char* PutHex(char* p, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *p++ = kHex[byte >> 4];
    *p++ = kHex[byte & 0xF];
  }
  return p;
}

}  // namespace vintrell
