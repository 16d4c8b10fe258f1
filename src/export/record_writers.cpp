#include "export/record_writers.h"

#include <array>
#include <cstring>
#include <string>

#include "forumfile/value_texts.h"
#include "platform/line_writer.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;

// What a byte needs in a JSON string or a CSV field.
enum ByteClass : unsigned char {
  kPlain,    // written as it is
  kEscaped,  // JSON: a backslash form; CSV: a doubled quote
  kDecoded,  // 0x80 and up: the code page decides
};

constexpr std::array<ByteClass, 256> JsonClasses() {
  std::array<ByteClass, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    classes[static_cast<std::size_t>(b)] = b >= 0x80                             ? kDecoded
                                           : (b < 0x20 || b == '"' || b == '\\') ? kEscaped
                                                                                 : kPlain;
  }
  return classes;
}

// Once a field's quoting is decided, only the quote itself and the 8-bit
// bytes need anything; commas and line ends are copied like any other byte.
constexpr std::array<ByteClass, 256> CsvClasses() {
  std::array<ByteClass, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    classes[static_cast<std::size_t>(b)] = b >= 0x80 ? kDecoded : b == '"' ? kEscaped : kPlain;
  }
  return classes;
}

constexpr std::array<ByteClass, 256> kJsonClasses = JsonClasses();
constexpr std::array<ByteClass, 256> kCsvClasses = CsvClasses();

// The most one byte of a text becomes: a JSON escape \u00XX; a decoded
// byte takes at most three, a doubled quote two.
constexpr std::size_t kMaxBytesPerChar = 6;

// Tests on eight bytes at once, for the scan over plain text. Each is exact
// as a yes or no for the whole word, which is all the scan asks.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;
constexpr std::uint64_t AnyByteBelow(std::uint64_t w, unsigned char n) {  // n <= 128
  return (w - kOnes * n) & ~w & kHighs;
}
constexpr std::uint64_t AnyByteEqual(std::uint64_t w, unsigned char c) {
  return AnyByteBelow(w ^ (kOnes * c), 1);
}
constexpr bool JsonWordIsPlain(std::uint64_t w) {
  return ((w & kHighs) | AnyByteBelow(w, 0x20) | AnyByteEqual(w, '"') | AnyByteEqual(w, '\\')) == 0;
}
constexpr bool CsvWordForcesQuote(std::uint64_t w) {
  return (AnyByteEqual(w, '"') | AnyByteEqual(w, ',') | AnyByteEqual(w, '\r') |
          AnyByteEqual(w, '\n')) != 0;
}
constexpr bool CsvWordIsPlain(std::uint64_t w) {
  return ((w & kHighs) | AnyByteEqual(w, '"')) == 0;
}

std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Returns how many bytes from `from` on need nothing: the scan only reads,
// eight bytes at a time, and the run is then copied whole.
template <bool (*WordIsPlain)(std::uint64_t)>
std::size_t PlainRun(const std::array<ByteClass, 256>& classes, std::string_view text,
                     std::size_t from) {
  std::size_t end = from;
  while (end + 8 <= text.size() && WordIsPlain(LoadWord(text.data() + end))) end += 8;
  // The last few bytes: the text's last word, overlapping what was already
  // scanned, settles them at once when it is plain.
  if (end < text.size() && end + 8 > text.size() && text.size() >= 8 &&
      WordIsPlain(LoadWord(text.data() + text.size() - 8))) {
    return text.size() - from;
  }
  while (end < text.size() && classes[static_cast<unsigned char>(text[end])] == kPlain) ++end;
  return end - from;
}

// True when a CSV field holding `text` must be quoted.
inline bool CsvNeedsQuotes(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (CsvWordForcesQuote(LoadWord(text.data() + i))) return true;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Writes the UTF-8 of a byte of 0x80 or more and returns the end.
char* PutDecoded(char* p, CodePage page, unsigned char byte) {
  return CopyChars(p, Utf8Of(page, byte));
}

// Every field but a text's characters fits in this: its key and
// punctuation, a flag, a count or an enumerated object (at most 43 bytes,
// with the 9-byte move of its text).
constexpr std::size_t kMaxFieldFrame = 48;
// {"Record":, a 20-digit number, the closing brace and the line end.
constexpr std::size_t kMaxRecordFrame = 64;
static_assert(kMaxRecordFrame + std::size(kFields) * (kMaxFieldFrame + kMaxBytesPerChar * 255) <=
              LineWriter::kMaxBound);

// The most this record can take, from its texts' lengths: asking for the
// worst case of any record would hand the sink buffers a quarter full.
std::size_t RecordBound(const ForumRecord& record) {
  std::size_t bound = kMaxRecordFrame + std::size(kFields) * kMaxFieldFrame;
  for (const FieldDescription& field : kFields) {
    if (field.kind == FieldKind::kText) {
      bound += kMaxBytesPerChar * RecordText(record.bytes(), field.place).size();
    }
  }
  return bound;
}

// A text's characters as a JSON string holds them, without the quotes.
inline char* PutJsonChars(char* p, std::string_view text, CodePage page) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t run = PlainRun<JsonWordIsPlain>(kJsonClasses, text, i);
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

// A text's characters as a CSV field holds them, without the quotes: only
// the quote itself is doubled.
inline char* PutCsvChars(char* p, std::string_view text, CodePage page) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t run = PlainRun<CsvWordIsPlain>(kCsvClasses, text, i);
    p = CopyChars(p, text.substr(i, run));
    i += run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (kCsvClasses[byte] == kDecoded) {
      p = PutDecoded(p, page, byte);
    } else {
      *p++ = '"';
      *p++ = '"';
    }
  }
  return p;
}

// One call a text: the quoting, the test for it and the characters.
char* PutJsonString(char* p, std::string_view text, CodePage page) {
  *p++ = '"';
  p = PutJsonChars(p, text, page);
  *p++ = '"';
  return p;
}

char* PutCsvField(char* p, std::string_view text, CodePage page) {
  const bool quoted = CsvNeedsQuotes(text);
  if (quoted) *p++ = '"';
  p = PutCsvChars(p, text, page);
  if (quoted) *p++ = '"';
  return p;
}

// A text of any length: encoded a piece at a time, each piece in room
// of its own, since no reservation holds the worst case of every text.
template <char* (*PutChars)(char*, std::string_view, CodePage)>
void WriteInPieces(Output& out, std::string_view text, CodePage page) {
  constexpr std::size_t kPiece = 1024;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, kPiece);
    LineWriter line(out, kMaxBytesPerChar * piece.size());
    line.Advance(PutChars(line.cursor(), piece, page));
    line.Commit();
    text.remove_prefix(piece.size());
  }
}

// The helpers that take the writer are inlined into their record, so that
// the writer stays in registers rather than being passed around in memory.
[[gnu::always_inline]] inline void PutFlag(LineWriter& line, std::uint8_t byte) {
  if (byte != 0) {
    line.Put("true");
  } else {
    line.Put("false");
  }
}

// ,"Name": for every field, made once.
const std::array<std::string, std::size(kFields)>& JsonKeys() {
  static const std::array<std::string, std::size(kFields)> keys = [] {
    std::array<std::string, std::size(kFields)> made;
    for (std::size_t i = 0; i < made.size(); ++i) {
      made[i].append(",\"").append(kFields[i].name).append("\":");
    }
    return made;
  }();
  return keys;
}

enum class RecordFormat { kJson, kCsv };

// Writes one field's value: the formats differ only in texts and in how an
// enumerated byte shows.
template <RecordFormat kFormat>
[[gnu::always_inline]] inline void PutValue(LineWriter& line, const ForumRecord& record,
                                            const FieldDescription& field, CodePage page) {
  const std::uint8_t byte = record.bytes()[field.place.offset];
  switch (field.kind) {
    case FieldKind::kText:
      if constexpr (kFormat == RecordFormat::kJson) {
        line.Advance(PutJsonString(line.cursor(), RecordText(record.bytes(), field.place), page));
      } else {
        line.Advance(PutCsvField(line.cursor(), RecordText(record.bytes(), field.place), page));
      }
      return;
    case FieldKind::kFlag:
      PutFlag(line, byte);
      return;
    case FieldKind::kCount:
      line.PutInt(byte, 0);
      return;
    case FieldKind::kPromptMode:
    case FieldKind::kPassMode:
    case FieldKind::kPurgeMode:
      if constexpr (kFormat == RecordFormat::kCsv) {
        line.PutShort(EnumeratedText(field.kind, byte));
      } else {
        line.Put("{\"Code\":");
        line.PutInt(byte, 0);
        line.Put(",\"Text\":\"");
        line.PutShort(EnumeratedText(field.kind, byte));  // ASCII
        line.Put("\"}");
      }
      return;
  }
}

}  // namespace

Text<9> EnumeratedText(FieldKind kind, std::uint8_t code) {
  // Every code of every table, trimmed once: each record asks three times.
  using Names = std::array<Text<9>, 256>;
  static const std::array<Names, 3> names = [] {
    const auto trimmed = [](std::string_view text) {
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return Text<9>(text);
    };
    std::array<Names, 3> made;
    for (int c = 0; c < 256; ++c) {
      const auto code_byte = static_cast<std::uint8_t>(c);
      const auto i = static_cast<std::size_t>(c);
      made[0][i] = c < kPromptModeCodes ? trimmed(PromptModeText(code_byte).view())
                                        : Text<9>(std::string_view("Unknown"));
      made[1][i] = c < kPassModeCodes ? trimmed(PassModeText(code_byte).view())
                                      : Text<9>(std::string_view("Unknown"));
      made[2][i] = c < kPurgeModeCodes ? trimmed(PurgeModeText(code_byte).view())
                                       : Text<9>(std::string_view("Unknown"));
    }
    return made;
  }();
  switch (kind) {
    case FieldKind::kPromptMode:
      return names[0][code];
    case FieldKind::kPassMode:
      return names[1][code];
    case FieldKind::kPurgeMode:
      return names[2][code];
    default:
      return Text<9>(std::string_view("Unknown"));
  }
}

void WriteJsonString(Output& out, std::string_view text, CodePage page) {
  out.Write('"');
  WriteInPieces<PutJsonChars>(out, text, page);
  out.Write('"');
}

void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page) {
  // Built in place, field names and all: a record is some hundred pieces.
  const auto& keys = JsonKeys();
  LineWriter line(out, RecordBound(record));
  line.Put("{\"Record\":");
  line.PutInt(static_cast<std::int64_t>(number), 0);
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    line.Put(keys[i]);
    PutValue<RecordFormat::kJson>(line, record, kFields[i], page);
  }
  line.Put('}');
  line.Commit();
}

void WriteCsvHeader(Output& out) {
  out.Write("Record");
  for (const FieldDescription& field : kFields) {
    out.Write(',');
    out.Write(field.name);
  }
  out.EndLine();
}

void WriteCsvField(Output& out, std::string_view text, CodePage page) {
  const bool quoted = CsvNeedsQuotes(text);
  if (quoted) out.Write('"');
  WriteInPieces<PutCsvChars>(out, text, page);
  if (quoted) out.Write('"');
}

void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page) {
  LineWriter line(out, RecordBound(record));
  line.PutInt(static_cast<std::int64_t>(number), 0);
  for (const FieldDescription& field : kFields) {
    line.Put(',');
    PutValue<RecordFormat::kCsv>(line, record, field, page);
  }
  line.EndLine();
  line.Commit();
}

}  // namespace vintrell
