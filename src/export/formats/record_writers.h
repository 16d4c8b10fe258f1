// A forum record as JSON and as CSV, in UTF-8.
//
// The style's columns are written in their order: Record, the number
// counting through the file; fields under their names; Raw, the whole
// record as hex. Texts are all the characters their length byte gives,
// decoded from the file's code page; flags are booleans; an enumerated byte
// is, in JSON, an object with its Code and Text, and in CSV its text with a
// column <Field>Code beside it.
#ifndef VINTRELL_EXPORT_FORMATS_RECORD_WRITERS_H_
#define VINTRELL_EXPORT_FORMATS_RECORD_WRITERS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/columns/column_names.h"
#include "export/columns/export_columns.h"
#include "forumfile/forum_record.h"
#include "platform/output.h"
#include "text/code_page.h"
#include "text/text_escapes.h"

namespace vintrell {

// How records are written: made once for an export.
struct RecordStyle {
  ColumnList columns = DefaultColumns(false);
  CodePage page = CodePage::kCp437;
  CsvDialect csv = MakeCsvDialect(',', false);
  NameStyle names = NameStyle::kAsLabelled;
  // The Source column's value: the FILE being exported, as given, in UTF-8
  // (HostNameUtf8), which every format writes as it is. Set for each FILE;
  // at most kMaxSourceSize bytes.
  std::string_view source;
  // Whether the export reads several FILEs, each numbering its records
  // from 1: then Record alone is no key.
  bool several_files = false;
};

// The name of an enumerated byte's code, or "Unknown" for a code its table
// has no name for. The view lives as long as the program.
constexpr std::string_view EnumeratedName(const record_layout::ValueTable& table,
                                          std::uint8_t code) {
  return code < table.names.size() ? table.names[code] : "Unknown";
}

// How many characters a record's chosen texts have at the most: the sum of
// their length bytes, which RecordText may cut at the record's end but
// never exceeds. The room a record asks for grows with them.
class TextCharacters {
 public:
  explicit TextCharacters(const ColumnList& columns);

  std::size_t Of(const ForumRecord& record) const;

  // The most one text can have: what a length byte can say.
  static constexpr std::size_t kMostOfOne = 255;

 private:
  std::array<std::uint16_t, kFieldCount> length_at_{};  // each text's length byte
  std::size_t count_ = 0;
};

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

#endif  // VINTRELL_EXPORT_FORMATS_RECORD_WRITERS_H_
