#include "export/formats/record_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "export/columns/export_columns.h"
#include "platform/line_writer.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using Piece = RecordPlan::Piece;

constexpr std::size_t LongestFieldName() {
  std::size_t longest = 0;
  for (const FieldDescription& field : record_layout::kFields) {
    longest = std::max(longest, field.name.size());
  }
  return longest;
}
// A JSON lead is the quote closing a text, a comma, the quoted key, a colon
// and the quote opening a text; an enumerated object's piece is its code's
// {"Code":255,"Text":"..."} with the longest name.
static_assert(LongestFieldName() + 6 <= Piece::kCapacity);
static_assert(std::string_view(R"({"Code":255,"Text":""})").size() +
                  record_layout::kMaxValueWidth <=
              Piece::kCapacity);

void Append(Piece& piece, std::string_view bytes) {
  if (piece.size + bytes.size() > Piece::kCapacity) {  // a field name or value text grew
    static constexpr char kMessage[] = "program fault: RecordPlan: a fixed piece does not fit\n";
    std::fwrite(kMessage, 1, sizeof kMessage - 1, stderr);
    std::abort();
  }
  std::memcpy(piece.chars.data() + piece.size, bytes.data(), bytes.size());
  piece.size = static_cast<std::uint8_t>(piece.size + bytes.size());
}

// Every code's piece of each enumerated field, in JSON and in CSV, made
// once: they depend on nothing an export chooses.
struct EnumeratedPieces {
  using CodePieces = std::array<Piece, 256>;
  std::vector<CodePieces> json;
  std::vector<CodePieces> csv;
  std::array<std::size_t, kFieldCount> slot{};  // of the field with that row in kFields
};

const EnumeratedPieces& EnumeratedPieceTables() {
  static const EnumeratedPieces* const tables = [] {
    auto* made = new EnumeratedPieces;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const FieldDescription& field = record_layout::kFields[i];
      if (!record_layout::IsEnumerated(field.kind)) continue;
      made->slot[i] = made->json.size();
      EnumeratedPieces::CodePieces& json = made->json.emplace_back();
      EnumeratedPieces::CodePieces& csv = made->csv.emplace_back();
      for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        const std::string_view name = EnumeratedName(*field.values, code);
        char digits[4];
        const std::string_view number(
            digits, static_cast<std::size_t>(PutByteNumber(digits, code) - digits));
        Append(json[code], "{\"Code\":");
        Append(json[code], number);
        Append(json[code], ",\"Text\":\"");
        Append(json[code], name);
        Append(json[code], "\"}");
        Append(csv[code], name);
      }
    }
    return made;
  }();
  return *tables;
}

// A flag's text is moved at 8 bytes.
constexpr std::size_t kFlagRoom = 8;

// Moves N bytes whole and keeps the first `size`; the bound must hold all
// N, and the writer's checks see that it does.
template <std::size_t N>
void PutFixed(LineWriter& line, const char* bytes, std::size_t size) {
  char* const p = line.cursor();
  std::memcpy(p, bytes, N);
  line.Advance(p + N);
  line.Advance(p + size);
}

void PutPiece(LineWriter& line, const Piece& piece) {
  PutFixed<Piece::kCapacity>(line, piece.chars.data(), piece.size);
}

// The step a text of this field is written in: 32 bytes for a short field,
// else 64 (longer texts leave it), if it can be read within the record; 0
// for none. The fields longer than 64 are DOS paths, whose backslashes
// JSON always escapes: there the step would only add a scan.
constexpr std::size_t StepOf(const FieldDescription& field, bool json) {
  const std::size_t first = field.place.offset + 1;
  const std::size_t capacity = field.place.size - 1;
  if (capacity <= 32 && first + 32 <= kRecordSize) return 32;
  if ((capacity <= 64 || !json) && first + 64 <= kRecordSize) return 64;
  return 0;
}

// The most a column takes in a format, but for a text's characters: its
// lead, moved at its whole capacity, and its value with whatever a fixed
// move writes past it. The bound of every record is these and the texts'
// characters at the most each becomes.
constexpr std::size_t ColumnRoom(ColumnId id, bool json) {
  std::size_t value = 0;
  if (id == kRecordColumn) {
    value = kMaxNumberDigits;
  } else if (id == kRawColumn) {
    value = 2 * kRecordSize;
  } else if (id == kSourceColumn) {  // its characters are the source's own room
    value = json ? 0 : kCsvFieldFrame;
  } else {
    const FieldDescription& field = record_layout::kFields[id - 1];
    switch (field.kind) {
      case FieldKind::kText:
        value = StepOf(field, json) + kStepSpill + (json ? 0 : kCsvFieldFrame);
        break;
      case FieldKind::kFlag:
        value = kFlagRoom;
        break;
      case FieldKind::kCount:
        value = kByteNumberRoom;
        break;
      case FieldKind::kEnumerated:  // CSV: the code's own column after the text
        value = Piece::kCapacity + (json ? 0 : 1 + kByteNumberRoom);
        break;
    }
  }
  return Piece::kCapacity + value;
}
constexpr std::size_t BytesPerChar(bool json) {
  return json ? kMaxJsonBytesPerChar : kMaxCsvBytesPerChar;
}
// After the last column: JSON's tail, and the line end.
constexpr std::size_t kEndRoom = Piece::kCapacity + Output::kMaxLineEnd;

// The most any record takes, with every column chosen: within what one
// writer can ask for.
constexpr bool EveryRecordFits(bool json) {
  std::size_t room = kEndRoom;
  for (std::size_t id = 0; id < kColumnCount; ++id) {
    room += ColumnRoom(static_cast<ColumnId>(id), json);
    if (IsFieldColumn(id) && record_layout::kFields[id - 1].kind == FieldKind::kText) {
      room += BytesPerChar(json) * TextCharacters::kMostOfOne;
    }
    if (id == kSourceColumn) room += BytesPerChar(json) * kMaxSourceSize;
  }
  return room <= LineWriter::kMaxBound;
}
static_assert(EveryRecordFits(true) && EveryRecordFits(false));

// A record's texts as JSON string characters and as CSV fields; N is the
// step, 0 for none.
struct JsonTexts {
  CodePage page;
  template <std::size_t N>
  char* Put(char* p, const unsigned char* text, std::size_t size) const {
    if constexpr (N == 0) {
      return PutJsonChars(p, {reinterpret_cast<const char*>(text), size}, page);
    } else {
      return PutJsonStep<N>(p, text, size, page);
    }
  }
  void PutEnumerated(LineWriter& line, const Piece& piece, std::uint8_t) const {
    PutPiece(line, piece);
  }
  char* PutSource(char* p, std::string_view source) const {
    return PutJsonChars(p, source, CodePage::kUtf8);
  }
};

struct CsvTexts {
  CodePage page;
  const CsvDialect& dialect;
  template <std::size_t N>
  char* Put(char* p, const unsigned char* text, std::size_t size) const {
    if constexpr (N == 0) {
      return PutCsvField(p, {reinterpret_cast<const char*>(text), size}, page, dialect);
    } else {
      return PutCsvStep<N>(p, text, size, page, dialect);
    }
  }
  char* PutSource(char* p, std::string_view source) const {
    return PutCsvField(p, source, CodePage::kUtf8, dialect);
  }
  // The text, then the code in a column of its own.
  void PutEnumerated(LineWriter& line, const Piece& piece, std::uint8_t code) const {
    PutPiece(line, piece);
    line.Put(dialect.delimiter);
    line.Advance(PutByteNumber(line.cursor(), code));
  }
};

// Writes a text of the record: its length byte at `at`.
template <std::size_t N, typename Texts>
void PutRecordText(LineWriter& line, const Texts& texts, const unsigned char* bytes,
                   std::size_t at) {
  // As RecordText: a length past the record's end stops at it.
  const std::size_t first = at + 1;
  const std::size_t size = std::min<std::size_t>(bytes[at], kRecordSize - first);
  char* const p = line.cursor();
  if constexpr (N != 0) line.Advance(p + N + kStepSpill);  // the bound holds the step
  line.Advance(texts.template Put<N>(p, bytes + first, size));
}

}  // namespace

RecordPlan::RecordPlan(const RecordStyle& style, Format format)
    : format_(format),
      page_(style.page),
      csv_(style.csv),
      texts_(style.columns),
      bytes_per_char_(BytesPerChar(format == Format::kJson)),
      source_(&style.source),
      fixed_room_(kEndRoom) {
  const bool json = format == Format::kJson;
  // JSON: the value before ends inside its quotes, which the next piece
  // closes.
  bool quote_open = false;
  for (const ColumnId id : style.columns.view()) {
    Step step;
    if (json) {
      Append(step.lead, step_count_ == 0 ? "{" : quote_open ? "\"," : ",");
      Append(step.lead, "\"");
      Append(step.lead, ColumnKey(id, style.names));
      Append(step.lead, "\":");
    } else if (step_count_ != 0) {
      Append(step.lead, {&style.csv.delimiter, 1});
    }
    bool quoted = false;
    if (id == kRecordColumn) {
      step.value = Value::kNumber;
    } else if (id == kRawColumn) {
      step.value = Value::kRaw;
      quoted = json;
    } else if (id == kSourceColumn) {
      step.value = Value::kSource;
      quoted = json;
      has_source_ = true;
    } else {
      const FieldDescription& field = ColumnField(id);
      step.offset = static_cast<std::uint16_t>(field.place.offset);
      switch (field.kind) {
        case FieldKind::kText:
          step.value = StepOf(field, json) == 32   ? Value::kText32
                       : StepOf(field, json) == 64 ? Value::kText64
                                                   : Value::kText;
          quoted = json;
          break;
        case FieldKind::kFlag:
          step.value = Value::kFlag;
          break;
        case FieldKind::kCount:
          step.value = Value::kCount;
          break;
        case FieldKind::kEnumerated: {
          const EnumeratedPieces& tables = EnumeratedPieceTables();
          step.value = Value::kEnumerated;
          step.codes = &(json ? tables.json : tables.csv)[tables.slot[id - 1]];
          break;
        }
      }
    }
    if (quoted) Append(step.lead, "\"");
    quote_open = quoted;
    steps_[step_count_++] = step;
    fixed_room_ += ColumnRoom(id, json);
  }
  if (json) Append(tail_, step_count_ == 0 ? "{}" : quote_open ? "\"}" : "}");
}

std::size_t RecordPlan::Bound(const ForumRecord& record) const {
  const std::size_t source = has_source_ ? source_->size() : 0;
  return fixed_room_ + bytes_per_char_ * (texts_.Of(record) + source);
}

template <typename Texts>
void RecordPlan::WriteSteps(LineWriter& line, const ForumRecord& record, std::uint64_t number,
                            const Texts& texts) const {
  static constexpr char kFlagTexts[2][kFlagRoom] = {"false", "true"};
  const unsigned char* const bytes = record.bytes().data();
  for (std::size_t i = 0; i < step_count_; ++i) {
    const Step& step = steps_[i];
    PutPiece(line, step.lead);
    const std::uint8_t byte = bytes[step.offset];
    switch (step.value) {
      case Value::kNumber:
        line.Advance(PutNumber(line.cursor(), number));
        break;
      case Value::kRaw:
        line.Advance(PutHex(line.cursor(), {reinterpret_cast<const char*>(bytes), kRecordSize}));
        break;
      case Value::kSource:
        line.Advance(texts.PutSource(line.cursor(), *source_));
        break;
      case Value::kText:
        PutRecordText<0>(line, texts, bytes, step.offset);
        break;
      case Value::kText32:
        PutRecordText<32>(line, texts, bytes, step.offset);
        break;
      case Value::kText64:
        PutRecordText<64>(line, texts, bytes, step.offset);
        break;
      case Value::kFlag:
        PutFixed<kFlagRoom>(line, kFlagTexts[byte != 0], byte != 0 ? 4 : 5);
        break;
      case Value::kCount:
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
      case Value::kEnumerated:
        texts.PutEnumerated(line, (*step.codes)[byte], byte);
        break;
    }
  }
}

bool RecordPlan::Write(Output& out, const ForumRecord& record, std::uint64_t number) const {
  LineWriter line(out, Bound(record));
  bool held_nul = false;
  if (format_ == Format::kJson) {
    WriteSteps(line, record, number, JsonTexts{page_});
    PutPiece(line, tail_);
  } else {
    const char* const start = line.cursor();
    WriteSteps(line, record, number, CsvTexts{page_, csv_});
    // One scan of the row as written, which is cheaper than one per text.
    held_nul = std::memchr(start, '\0', static_cast<std::size_t>(line.cursor() - start)) != nullptr;
    line.EndLine();
  }
  line.Commit();
  return held_nul;
}

}  // namespace vintrell
