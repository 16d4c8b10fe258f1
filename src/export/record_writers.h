// A forum record as JSON and as CSV, in UTF-8.
//
// Every interpreted field appears under its name, in record order, after
// "Record", the number counting through the file. Texts are all the
// characters their length byte gives, decoded from the file's code page;
// flags are booleans; enumerated bytes carry their code and text.
#ifndef VINTRELL_EXPORT_RECORD_WRITERS_H_
#define VINTRELL_EXPORT_RECORD_WRITERS_H_

#include <cstdint>
#include <string_view>

#include "forumfile/forum_record.h"
#include "platform/output.h"
#include "text/code_page.h"
#include "text/text.h"

namespace vintrell {

// The text of an enumerated byte without its trailing blanks, or "Unknown"
// for a code its table has no row for.
Text<9> EnumeratedText(record_layout::FieldKind kind, std::uint8_t code);

// Writes `text` as a JSON string: quoted, escaped, decoded from `page`.
void WriteJsonString(Output& out, std::string_view text, CodePage page);

// Writes the record as one JSON object, without a line end.
void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page);

// Writes the CSV header row, with its line end.
void WriteCsvHeader(Output& out);

// Writes one CSV field: quoted (inner quotes doubled) when it holds a comma,
// a quote, CR or LF.
void WriteCsvField(Output& out, std::string_view text, CodePage page);

// Writes the record as one CSV row, with its line end.
void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_RECORD_WRITERS_H_
