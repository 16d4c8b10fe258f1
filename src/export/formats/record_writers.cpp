/*
 * Writes JSON strings, CSV fields, the CSV header and whole records, and counts the characters
 * that a record's room depends on. Texts of any length go through WriteInPieces, which reserves
 * and commits room piece by piece. Whole records go through a RecordPlan made for the one call.
 */
#include "export/formats/record_writers.h"

#include <algorithm>
#include <array>
#include <string>

#include "export/formats/record_plan.h"
#include "platform/line_writer.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;

// A text of any length: encoded a piece at a time, each piece in room
// of its own, since no reservation holds the worst case of every text.
template <typename PutChars>
void WriteInPieces(Output& out, std::string_view text, std::size_t bytes_per_char,
                   PutChars put_chars) {
  constexpr std::size_t kPiece = 1024;
  while (!text.empty()) {
    // The last piece may be shorter: 2500 bytes go as 1024, 1024 and 452, each reserving only its
    // own worst case.
    const std::string_view piece = text.substr(0, kPiece);
    LineWriter line(out, bytes_per_char * piece.size());
    line.Advance(put_chars(line.cursor(), piece));
    line.Commit();
    text.remove_prefix(piece.size());
  }
}

}  // namespace

TextCharacters::TextCharacters(const ColumnList& columns) {
  for (const ColumnId id : columns.view()) {
    if (!IsFieldColumn(id)) continue;
    const FieldDescription& field = ColumnField(id);
    if (field.kind != FieldKind::kText) continue;
    length_at_[count_++] = static_cast<std::uint16_t>(field.place.offset);
  }
}

// Sums the length bytes uncut: 5 and 200 give 205 even if the record ends sooner, so the bound
// errs only upwards.
std::size_t TextCharacters::Of(const ForumRecord& record) const {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < count_; ++i) characters += record.bytes()[length_at_[i]];
  return characters;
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
    out.Write(ColumnKey(id, style.names));
    // RecordPlan writes an enumerated value as text, then code; without this second name the later
    // headings would stand over the wrong values.
    if (IsFieldColumn(id) && record_layout::IsEnumerated(ColumnField(id).kind)) {
      out.Write(style.csv.delimiter);
      out.Write(CodeColumnKey(id, style.names));
    }
  }
  out.EndLine();
}

void WriteCsvField(Output& out, std::string_view text, CodePage page, const CsvDialect& dialect) {
  // Judged on the whole text before any is written, since only a later piece may hold what needs
  // the quotes.
  const bool quoted = CsvNeedsQuotes(text, dialect);
  if (quoted) out.Write('"');
  if (CsvNeedsGuard(text, dialect)) out.Write('\'');
  WriteInPieces(out, text, kMaxCsvBytesPerChar, [&](char* p, std::string_view piece) {
    return PutCsvChars(p, piece, page, dialect);
  });
  if (quoted) out.Write('"');
}

// The plan's answer, whether the row holds a NUL, is dropped here.
void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style) {
  RecordPlan(style, RecordPlan::Format::kCsv).Write(out, record, number);
}

}  // namespace vintrell
