/*
 * Writes records and single strings as JSON and CSV, and works out how much room a record can
 * need. Whole records go through a RecordPlan made for the one call, while strings of any length
 * are encoded piece by piece straight into the Output. The bounds start from a fixed frame for the
 * line and for each column, then add the parts whose size varies: the raw hex and the texts.
 */
#include "export/record_writers.h"

#include <algorithm>
#include <array>
#include <string>

#include "export/record_plan.h"
#include "platform/line_writer.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;

// RecordBound multiplies by this one factor whatever the format, so it must cover CSV and SQL as
// well.
static_assert(kMaxTextBytesPerChar >= kMaxCsvBytesPerChar &&
              kMaxTextBytesPerChar >= kMaxSqlBytesPerChar);
// Each raw byte becomes two hex digits.
constexpr std::size_t kRawBytes = 2 * kRecordSize;
// The worst record, with every column chosen and every text 255 characters long, must still fit
// one LineWriter.
static_assert(kMaxRecordFrame + kColumnCount * kMaxColumnFrame + kRawBytes +
                  kFieldCount * kMaxTextBytesPerChar * 255 <=
              LineWriter::kMaxBound);

// A text of any length: encoded a piece at a time, each piece in room
// of its own, since no reservation holds the worst case of every text.
template <typename PutChars>
void WriteInPieces(Output& out, std::string_view text, std::size_t bytes_per_char,
                   PutChars put_chars) {
  // A text of 2500 bytes goes out as 1024, 1024 and 452. put_chars sees each piece alone, so a
  // byte's encoding must not depend on its neighbours. An empty text writes nothing.
  constexpr std::size_t kPiece = 1024;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, kPiece);
    LineWriter line(out, bytes_per_char * piece.size());
    line.Advance(put_chars(line.cursor(), piece));
    line.Commit();
    text.remove_prefix(piece.size());
  }
}

}  // namespace

std::size_t StyleBound(const RecordStyle& style) {
  return kMaxRecordFrame + style.columns.count * kMaxColumnFrame +
         (style.columns.Has(kRawColumn) ? kRawBytes : 0);
}

std::size_t RecordBound(const ForumRecord& record, const RecordStyle& style) {
  // Where each column's text keeps its length byte; 0 for other columns. A
  // stored length is never less than the text RecordText gives for it.
  static constexpr auto kLengthAt = [] {
    // Indexed by column id: field i is column i + 1, since the Record column comes first. A text
    // at offset 0 would pass for a column without text, so none may be placed there.
    std::array<std::uint16_t, kColumnCount> at{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const FieldDescription& field = record_layout::kFields[i];
      if (field.kind == FieldKind::kText)
        at[i + 1] = static_cast<std::uint16_t>(field.place.offset);
    }
    return at;
  }();
  std::size_t characters = 0;
  for (const ColumnId id : style.columns.view()) {
    if (kLengthAt[id] != 0) characters += record.bytes()[kLengthAt[id]];
  }
  return StyleBound(style) + kMaxTextBytesPerChar * characters;
}

void WriteJsonString(Output& out, std::string_view text, CodePage page) {
  out.Write('"');
  WriteInPieces(out, text, kMaxJsonBytesPerChar,
                [page](char* p, std::string_view piece) { return PutJsonChars(p, piece, page); });
  out.Write('"');
}

void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                     const RecordStyle& style) {
  RecordPlan(style, RecordPlan::Format::kJson).Write(out, record, number);
}

void WriteCsvHeader(Output& out, const RecordStyle& style) {
  bool first = true;
  for (const ColumnId id : style.columns.view()) {
    if (!first) out.Write(style.csv.delimiter);
    first = false;
    out.Write(ColumnName(id));
    // An enumerated column fills two cells in a row, so it needs two names here, or the later
    // headings would shift against their values.
    if (id != kRecordColumn && id != kRawColumn &&
        record_layout::IsEnumerated(ColumnField(id).kind)) {
      out.Write(style.csv.delimiter);
      out.Write(ColumnName(id));
      out.Write("Code");
    }
  }
  out.EndLine();
}

void WriteCsvField(Output& out, std::string_view text, CodePage page, const CsvDialect& dialect) {
  // Decided on the whole text, because the opening quote goes out before the first piece is
  // encoded. The guard follows that quote so that it becomes part of the field's value.
  const bool quoted = CsvNeedsQuotes(text, dialect);
  if (quoted) out.Write('"');
  if (CsvNeedsGuard(text, dialect)) out.Write('\'');
  WriteInPieces(out, text, kMaxCsvBytesPerChar,
                [page](char* p, std::string_view piece) { return PutCsvChars(p, piece, page); });
  if (quoted) out.Write('"');
}

void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style) {
  RecordPlan(style, RecordPlan::Format::kCsv).Write(out, record, number);
}

}  // namespace vintrell
