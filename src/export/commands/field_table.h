// --fields: the record's layout as record_layout::kFields and the value
// tables give it, with the bytes no field reads. The manual page's FIELDS
// section is this text.
//
// text:  aligned, a row per field and per run of unread bytes in offset
//        order; an enumerated field's codes on the line after it.
// jsonl: those rows: a field as in the JSON's Fields, a run no field reads
//        as {"Name":"(not read)","Offset":...,"Size":...}.
// json:  one object: RecordSize, Fields (Name, Offset, Size, Kind, Label,
//        and Values and Otherwise for an enumerated field), Unread (Offset,
//        Size), and CsvTypes: each column of the CSV of these options with
//        the type a loader should read it as, named so that pandas (dtype=)
//        and DuckDB (types=) both take the object as it is: "string", "int"
//        or "bool".
// csv:   the rows: Name, Offset, Size, Kind, Label and Values (an enumerated
//        field's codes as the text writes them), after a header row unless
//        --no-header.
// sql:   the CREATE TABLE of the export's columns.
#ifndef VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_
#define VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_

#include "export/cli/export_options.h"
#include "export/io/output_file.h"
#include "platform/output.h"

namespace vintrell {

// Writes the table in the format of `options` into `out`; returns the exit
// code.
ExitCode WriteFields(Output& out, const ExportOptions& options, OutputFile* output_file);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_FIELD_TABLE_H_
