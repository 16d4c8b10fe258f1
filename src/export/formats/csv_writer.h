// Records as CSV after RFC 4180, in UTF-8, a row a record under a header
// row of the column names, with a delimiter of choice.
//
// Values are written as in JSON (json_writer.h) but for an enumerated
// byte, which is its text with a column <Field>Code beside it; a text that
// holds the delimiter, a quote, CR, LF or TAB is quoted, and so is an
// empty one (see PutCsvField).
#ifndef VINTRELL_EXPORT_FORMATS_CSV_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_CSV_WRITER_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "export/formats/export_writer.h"
#include "export/formats/record_style.h"
#include "platform/output.h"

namespace vintrell {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes the CSV header row, with its line end.
void WriteCsvHeader(Output& out, const RecordStyle& style);

// Writes one CSV field of any length, as PutCsvField does.
void WriteCsvField(Output& out, std::string_view text, CodePage page, const CsvDialect& dialect);

// Writes the record as one CSV row, with its line end; returns true when
// the row holds a NUL byte (only a text can), which CSV writes as it is.
// An export makes its writer once instead.
bool WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style);

// -f csv into `out`, its document begun: the byte order mark and the
// header row as the options ask.
std::unique_ptr<ExportWriter> MakeCsvWriter(Output& out, const RecordStyle& style,
                                            const ExportOptions& options);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_CSV_WRITER_H_
