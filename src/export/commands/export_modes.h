// The exporter's modes but --check (health_report.h). Each writes into `out`
// (with -o, `output_file`'s, whose target it checks and makes before it
// writes) and returns the exit code.
#ifndef VINTRELL_EXPORT_COMMANDS_EXPORT_MODES_H_
#define VINTRELL_EXPORT_COMMANDS_EXPORT_MODES_H_

#include "export/cli/export_options.h"
#include "export/formats/record_style.h"
#include "export/io/output_file.h"
#include "platform/output.h"

namespace vintrell {

// How the options shape a record's values.
RecordStyle StyleOf(const ExportOptions& options);

// The records of `options.files`, in the order given, in one document of
// the chosen format; sets `whole` when the output is to stand. A FILE that
// cannot be read or has an invalid size is said and skipped; the exit code
// is then the first such failure's, and SQL and SQLite keep nothing unless
// --keep-going.
ExitCode ExportRecords(Output& out, const ExportOptions& options, OutputFile* output_file,
                       bool& whole);

// --info FILE: a summary of the file instead of its records, one line of
// JSON or CSV: Path, Size, RecordSize, Records and LeftOver.
ExitCode WriteFileInfo(Output& out, const ExportOptions& options, OutputFile* output_file);

// --fields: the record's layout as record_layout::kFields and the value
// tables give it, with the bytes no field reads, in each format as the
// manual page's --fields describes it (its FIELDS section is the text).
ExitCode WriteFields(Output& out, const ExportOptions& options, OutputFile* output_file);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_EXPORT_MODES_H_
