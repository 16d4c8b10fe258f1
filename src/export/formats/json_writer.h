// Records as JSON, in UTF-8: -f json, an array of objects, and -f jsonl,
// an object a line.
//
// The style's columns are written in their order under their names:
// Record, the number counting through the file; texts, all the characters
// their length byte gives, decoded from the file's code page; flags as
// booleans; an enumerated byte as an object with its Code and Text; Raw,
// the whole record as hex.
#ifndef VINTRELL_EXPORT_FORMATS_JSON_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_JSON_WRITER_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "export/formats/export_writer.h"
#include "export/formats/record_style.h"
#include "platform/output.h"

namespace vintrell {

// Writes `text` as a JSON string: quoted, escaped, decoded from `page`.
void WriteJsonString(Output& out, std::string_view text, CodePage page);

// Writes the record as one JSON object, without a line end. An export
// makes its writer once instead.
void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                     const RecordStyle& style);

// -f json (`array`) or -f jsonl into `out`, its document begun.
std::unique_ptr<ExportWriter> MakeJsonWriter(Output& out, const RecordStyle& style, bool array);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_JSON_WRITER_H_
