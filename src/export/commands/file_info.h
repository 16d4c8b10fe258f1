// --info FILE: a summary of the file instead of its records, one line of
// JSON or CSV: Path, Size, RecordSize, Records and LeftOver.
#ifndef VINTRELL_EXPORT_COMMANDS_FILE_INFO_H_
#define VINTRELL_EXPORT_COMMANDS_FILE_INFO_H_

#include "export/cli/export_options.h"
#include "export/io/output_file.h"
#include "platform/output.h"

namespace vintrell {

// Writes the summary of `options.files`' one FILE; returns the exit code.
ExitCode WriteFileInfo(Output& out, const ExportOptions& options, OutputFile* output_file);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_FILE_INFO_H_
