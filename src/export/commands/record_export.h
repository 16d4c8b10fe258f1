// An export: the records of every FILE, in the order given, in one
// document of the chosen format.
#ifndef VINTRELL_EXPORT_COMMANDS_RECORD_EXPORT_H_
#define VINTRELL_EXPORT_COMMANDS_RECORD_EXPORT_H_

#include "export/cli/export_options.h"
#include "export/formats/record_style.h"
#include "export/io/output_file.h"
#include "platform/output.h"

namespace vintrell {

// How the options shape a record's values.
RecordStyle StyleOf(const ExportOptions& options);

// Exports `options.files` into `out` (with -o, `output_file`'s); returns
// the exit code and sets `whole` when the output is to stand. A FILE that
// cannot be read or has an invalid size is said and skipped; the exit code
// is then the first such failure's, and SQL and SQLite keep nothing unless
// --keep-going.
ExitCode ExportRecords(Output& out, const ExportOptions& options, OutputFile* output_file,
                       bool& whole);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_RECORD_EXPORT_H_
