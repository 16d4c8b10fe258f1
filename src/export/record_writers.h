// A forum record as JSON and as CSV, in UTF-8.
//
// The style's columns are written in their order: Record, the number
// counting through the file; fields under their names; Raw, the whole
// record as hex. Texts are all the characters their length byte gives,
// decoded from the file's code page; flags are booleans; an enumerated byte
// is, in JSON, an object with its Code and Text, and in CSV its text with a
// column <Field>Code beside it.
#ifndef VINTRELL_EXPORT_RECORD_WRITERS_H_
#define VINTRELL_EXPORT_RECORD_WRITERS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/export_columns.h"
#include "export/text_escapes.h"
#include "forumfile/forum_record.h"
#include "platform/output.h"
#include "text/code_page.h"

namespace vintrell {

// How records are written: made once for an export.
struct RecordStyle {
  ColumnList columns = DefaultColumns(false);
  CodePage page = CodePage::kCp437;
  CsvDialect csv = MakeCsvDialect(',', false);
};

// The name of an enumerated byte's code, or "Unknown" for a code its table
// has no name for. The view lives as long as the program.
constexpr std::string_view EnumeratedName(const record_layout::ValueTable& table,
                                          std::uint8_t code) {
  return code < table.names.size() ? table.names[code] : "Unknown";
}

// Every column but a text's characters and Raw fits in this: its key and
// punctuation, a flag, a count or an enumerated object, and the fixed step
// a text may be written in.
inline constexpr std::size_t kMaxColumnFrame = 96;
// A line's own frame: an SQL statement's start with the longest table name,
// the closing brace or parenthesis, the line end.
inline constexpr std::size_t kMaxRecordFrame = 128;
// The most one text byte becomes in any format.
inline constexpr std::size_t kMaxTextBytesPerChar =
    std::max(kMaxJsonBytesPerChar, kMaxSqlBytesPerChar);

// The most any format writes for this record in this style (a line's worth,
// line end included), from its texts' lengths: asking for the worst case of
// any record would hand the sink buffers a quarter full. It is StyleBound
// and kMaxTextBytesPerChar for each byte of the chosen texts.
std::size_t RecordBound(const ForumRecord& record, const RecordStyle& style);
std::size_t StyleBound(const RecordStyle& style);

// Writes `text` as a JSON string: quoted, escaped, decoded from `page`.
void WriteJsonString(Output& out, std::string_view text, CodePage page);

// Writes the record as one JSON object, without a line end. An export of
// many records makes its RecordPlan once instead.
void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                     const RecordStyle& style);

// Writes the CSV header row, with its line end.
void WriteCsvHeader(Output& out, const RecordStyle& style);

// Writes one CSV field of any length, as PutCsvField does.
void WriteCsvField(Output& out, std::string_view text, CodePage page, const CsvDialect& dialect);

// Writes the record as one CSV row, with its line end. An export of many
// records makes its RecordPlan once instead.
void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_RECORD_WRITERS_H_
