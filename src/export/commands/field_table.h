// --fields: the record's layout as record_layout::kFields and the value
// tables give it, with the bytes no field reads. The manual page's FIELDS
// section is this text.
#ifndef VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_
#define VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_

#include "export/cli/export_options.h"
#include "export/formats/record_writers.h"
#include "export/io/output_file.h"
#include "platform/output.h"

namespace vintrell {

// --fields: the table in the format of `options` (-f sql: the CREATE
// TABLE of its columns), into `out`; returns the exit code.
int WriteFields(Output& out, const ExportOptions& options, OutputFile* output_file);

// Aligned text: a row per field and per run of unread bytes, in offset
// order; an enumerated field's codes on the line after it.
void WriteFieldTable(Output& out);

// The same as one JSON object: RecordSize, Fields (Name, Offset, Size, Kind,
// Label, and Values and Otherwise for an enumerated field), Unread (Offset,
// Size), and CsvTypes: each column of the style's CSV with the type a
// loader should read it as, named so that pandas (dtype=) and DuckDB
// (types=) both take the object as it is: "string", "int" or "bool".
void WriteFieldTableJson(Output& out, const RecordStyle& style);

// The text table's rows as JSON Lines: a field as in the JSON's Fields, a
// run no field reads as {"Name":"(not read)","Offset":...,"Size":...}.
void WriteFieldTableJsonLines(Output& out);

// The same rows as CSV: Name, Offset, Size, Kind, Label and Values (an
// enumerated field's codes as the text table writes them), after a header
// row unless `header` is false.
void WriteFieldTableCsv(Output& out, const CsvDialect& dialect, bool header);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_
