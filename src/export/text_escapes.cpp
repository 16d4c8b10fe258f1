#include "export/text_escapes.h"

#include <bit>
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

// Exact tests for each byte of a word, for the scans that copy the plain
// runs between the bytes that need work. Taken on the word's low seven
// bits, so that no sum carries into the next byte: the high bit of each
// byte of the result is set where that byte passes.
static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");
constexpr std::uint64_t kLows = ~kHighs;
constexpr std::uint64_t NotBelow(std::uint64_t low7, unsigned char n) {  // 0 < n <= 128
  return low7 + kOnes * (0x80 - n);
}
constexpr std::uint64_t NotEqual(std::uint64_t low7, unsigned char c) {  // c < 0x80
  return (low7 ^ (kOnes * c)) + kLows;
}

// JSON: 8-bit bytes, control bytes, the quote and the backslash.
constexpr std::uint64_t JsonSpecials(std::uint64_t w) {
  const std::uint64_t low7 = w & kLows;
  return (w | ~(NotBelow(low7, 0x20) & NotEqual(low7, '"') & NotEqual(low7, '\\'))) & kHighs;
}

// A CSV field's characters: 8-bit bytes and the quote.
constexpr std::uint64_t CsvCharSpecials(std::uint64_t w) {
  return (w | ~NotEqual(w & kLows, '"')) & kHighs;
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

// The `size` (< 8) bytes at `bytes` as the low bytes of a word, the rest
// zero; nothing past them is read.
std::uint64_t LoadShort(const unsigned char* bytes, std::size_t size) {
  if (size >= 4) {
    return Load<4>(bytes) | (Load<4>(bytes + size - 4) >> (8 * (8 - size)) << 32);
  }
  if (size == 0) return 0;
  return std::uint64_t{bytes[0]} | std::uint64_t{bytes[size / 2]} << (8 * (size / 2)) |
         std::uint64_t{bytes[size - 1]} << (8 * (size - 1));
}

// Stores the low `size` (< 8) bytes of `word` at `p`, and no others.
char* StoreShort(char* p, std::uint64_t word, std::size_t size) {
  if (size >= 4) {
    const auto low = static_cast<std::uint32_t>(word);
    const auto high = static_cast<std::uint32_t>(word >> (8 * (size - 4)));
    std::memcpy(p, &low, 4);
    std::memcpy(p + size - 4, &high, 4);
  } else if (size > 0) {
    p[0] = static_cast<char>(word);
    p[size / 2] = static_cast<char>(word >> (8 * (size / 2)));
    p[size - 1] = static_cast<char>(word >> (8 * (size - 1)));
  }
  return p + size;
}

// Copies `size` bytes a word at a time, the last word overlapping the one
// before it; nothing outside either range is read or written.
char* CopyWords(char* p, const unsigned char* bytes, std::size_t size) {
  if (size < 8) return StoreShort(p, LoadShort(bytes, size), size);
  char* const end = p + size;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    const std::uint64_t word = Load<8>(bytes + at);
    std::memcpy(p + at, &word, 8);
  }
  const std::uint64_t last = Load<8>(bytes + size - 8);
  std::memcpy(end - 8, &last, 8);
  return end;
}

// Writes `text` a word at a time: a word with no byte that `specials` marks
// is copied whole; otherwise the bytes before the first marked one are, and
// `put_special` writes that byte. A whole word is stored before its bytes
// are known to be plain: every byte writes at least one, so the store never
// reaches past what the text's characters end up taking.
template <typename Specials, typename PutSpecial>
char* PutInRuns(char* p, std::string_view text, Specials specials, PutSpecial put_special) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left >= 8) {
    const std::uint64_t word = Load<8>(bytes);
    const std::uint64_t marked = specials(word);
    std::memcpy(p, &word, 8);
    if (marked == 0) {
      p += 8;
      bytes += 8;
      left -= 8;
      continue;
    }
    const auto plain = static_cast<std::size_t>(std::countr_zero(marked) / 8);
    p = put_special(p + plain, bytes[plain]);
    bytes += plain + 1;
    left -= plain + 1;
  }
  while (left > 0) {
    const std::uint64_t word = LoadShort(bytes, left);
    const std::uint64_t marked = specials(word) & ((std::uint64_t{1} << (8 * left)) - 1);
    if (marked == 0) return StoreShort(p, word, left);
    const auto plain = static_cast<std::size_t>(std::countr_zero(marked) / 8);
    p = put_special(StoreShort(p, word, plain), bytes[plain]);
    bytes += plain + 1;
    left -= plain + 1;
  }
  return p;
}

// What a CSV field's bytes ask for, gathered a word at a time: the high
// bits of the bytes that force quotes (exact on 7-bit bytes and a 7-bit
// delimiter), of quotes, and of 8-bit bytes.
struct CsvScan {
  std::uint64_t forces_quotes = 0;
  std::uint64_t quotes = 0;
  std::uint64_t highs = 0;
};

CsvScan ScanCsvWord(CsvScan scan, std::uint64_t w, unsigned char delimiter7) {
  const std::uint64_t low7 = w & kLows;
  const std::uint64_t no_quote = NotEqual(low7, '"');
  scan.forces_quotes |= ~(no_quote & NotEqual(low7, delimiter7) & NotEqual(low7, '\r') &
                          NotEqual(low7, '\n') & NotEqual(low7, '\t'));
  scan.quotes |= ~no_quote;
  scan.highs |= w;
  return scan;
}

CsvScan ScanCsvText(const unsigned char* bytes, std::size_t size, unsigned char delimiter) {
  const auto delimiter7 = static_cast<unsigned char>(delimiter & 0x7F);
  CsvScan scan;
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      scan = ScanCsvWord(scan, Load<8>(bytes + at), delimiter7);
    }
    scan = ScanCsvWord(scan, Load<8>(bytes + size - 8), delimiter7);
  } else {
    scan = ScanCsvWord(scan, LoadShort(bytes, size), delimiter7);
    // The word's unused bytes are zeros, which must not count.
    const std::uint64_t used = (std::uint64_t{1} << (8 * size)) - 1;
    scan.forces_quotes &= used;
    scan.quotes &= used;
  }
  scan.forces_quotes &= kHighs;
  scan.quotes &= kHighs;
  scan.highs &= kHighs;
  return scan;
}

constexpr ByteClasses SqlClasses() {
  ByteClasses classes{};
  for (int b = 0; b < 256; ++b) {
    const bool escaped = b == 0 || b == '\'' || b == '\r';
    classes[static_cast<std::size_t>(b)] = b >= 0x80 ? kDecoded : escaped ? kEscaped : 0;
  }
  return classes;
}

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

// JSON's characters for one byte that JsonSpecials marks.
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

// A CSV field's characters for one byte that CsvCharSpecials marks.
char* PutCsvSpecial(char* p, unsigned char byte, CodePage page) {
  if (byte >= 0x80) return PutDecoded(p, page, byte);
  *p++ = '"';
  *p++ = '"';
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
  return PutInRuns(p, text, JsonSpecials,
                   [page](char* at, unsigned char byte) { return PutJsonSpecial(at, byte, page); });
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
  return PutInRuns(p, piece, CsvCharSpecials,
                   [page](char* at, unsigned char byte) { return PutCsvSpecial(at, byte, page); });
}

char* PutCsvField(char* p, std::string_view text, CodePage page, const CsvDialect& dialect) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto delimiter = static_cast<unsigned char>(dialect.delimiter);
  const CsvScan scan = ScanCsvText(bytes, text.size(), delimiter);
  // Where the word tests are not exact, the dialect's table decides.
  const bool quotes_needed = scan.highs != 0 || delimiter >= 0x80
                                 ? (ClassesOf(dialect.classes, text) & kNeedsQuotes) != 0
                                 : scan.forces_quotes != 0;
  const bool guard = CsvNeedsGuard(text, dialect);
  const bool quoted = quotes_needed || (guard && dialect.delimiter == '\'');
  if (quoted) *p++ = '"';
  if (guard) *p++ = '\'';
  p = (scan.quotes | scan.highs) != 0 ? PutCsvChars(p, text, page)
                                      : CopyWords(p, bytes, text.size());
  if (quoted) *p++ = '"';
  return p;
}

namespace {

// Byte i of the word at kValidBytes + 64 - size + 8 * k is 0xFF where
// 8 * k + i < size: the bytes of a step that belong to its text.
constexpr auto kValidBytes = [] {
  std::array<unsigned char, 128> made{};
  for (std::size_t i = 0; i < 64; ++i) made[i] = 0xFF;
  return made;
}();

// Where the bytes of a step are its text's: 0xFF for each of the first
// `size`, 0 after.
template <std::size_t N>
const unsigned char* ValidBytes(std::size_t size) {
  static_assert(N <= 64);
  return kValidBytes.data() + 64 - std::min(size, N);
}

bool IsFormulaStart(unsigned char c) {
  return (c == '=') | (c == '+') | (c == '-') | (c == '@') | (c == '\t') | (c == '\r');
}

}  // namespace

// The step's tests are plain loops over a fixed count of bytes with no
// branch, which compilers turn into vector compares where the host has them.
template <std::size_t N>
char* PutJsonStep(char* p, const unsigned char* text, std::size_t size, CodePage page) {
  const unsigned char* const valid = ValidBytes<N>(size);
  // In bytes, not wider numbers, so that a vector holds as many as it can;
  // a byte outside 0x20 to 0x7F wraps to 0x60 or more.
  std::uint8_t marked = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint8_t c = text[i];
    const bool special = static_cast<std::uint8_t>(c - 0x20) >= 0x60 || c == '"' || c == '\\';
    marked |= static_cast<std::uint8_t>(special) & valid[i];
  }
  if (size > N || marked != 0) {
    return PutJsonChars(p, {reinterpret_cast<const char*>(text), size}, page);
  }
  std::memcpy(p, text, N);
  return p + size;
}

template <std::size_t N>
char* PutCsvStep(char* p, const unsigned char* text, std::size_t size, CodePage page,
                 const CsvDialect& dialect) {
  const unsigned char* const valid = ValidBytes<N>(size);
  const auto delimiter = static_cast<unsigned char>(dialect.delimiter);
  // The step takes only texts without 8-bit bytes, quotes and control
  // bytes: of what forces quotes, that leaves the delimiter.
  // Both findings in one byte, so that one reduction gathers them.
  constexpr std::uint8_t kOther = 1;
  constexpr std::uint8_t kDelimiter = 2;
  std::uint8_t found = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint8_t c = text[i];
    const bool other = static_cast<std::uint8_t>(c - 0x20) >= 0x60 || c == '"';
    found |= static_cast<std::uint8_t>((other ? kOther : 0) | (c == delimiter ? kDelimiter : 0)) &
             valid[i];
  }
  if (size > N || (found & kOther) != 0 || delimiter >= 0x80) {
    return PutCsvField(p, {reinterpret_cast<const char*>(text), size}, page, dialect);
  }
  // Quotes and guard are written and kept or not, with no branch.
  const bool guard = dialect.guard_formulas && size > 0 && IsFormulaStart(text[0]);
  const bool quoted = ((found & kDelimiter) != 0) | (guard & (dialect.delimiter == '\''));
  *p = '"';
  p += quoted;
  *p = '\'';
  p += guard;
  std::memcpy(p, text, N);
  p += size;
  *p = '"';
  return p + quoted;
}

template char* PutJsonStep<32>(char*, const unsigned char*, std::size_t, CodePage);
template char* PutJsonStep<64>(char*, const unsigned char*, std::size_t, CodePage);
template char* PutCsvStep<32>(char*, const unsigned char*, std::size_t, CodePage,
                              const CsvDialect&);
template char* PutCsvStep<64>(char*, const unsigned char*, std::size_t, CodePage,
                              const CsvDialect&);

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
