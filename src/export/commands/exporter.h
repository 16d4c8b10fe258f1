// vintrell-export: the forum files as JSON Lines, JSON, CSV, SQL, an SQLite
// database or an xlsx spreadsheet; their fields, summary and findings.
//
// Data goes to standard output, or with -o to a file; messages go to
// standard error as "vintrell-export: PATH: reason"; the exit codes are in
// export/io/exit_codes.h.
#ifndef VINTRELL_EXPORT_COMMANDS_EXPORTER_H_
#define VINTRELL_EXPORT_COMMANDS_EXPORTER_H_

#include <span>
#include <string_view>

#include "export/io/exit_codes.h"

namespace vintrell {

// Runs the exporter on the arguments after the program name; returns the
// exit code. Every failure comes back up to here but two, which end the
// process where they happen as the program's named stops: a failed write
// of the text output (4; the Output's failure stop, so that no formatting
// code has to check a write) and memory run out (5; the new-handler).
ExitCode RunExport(std::span<const std::string_view> arguments);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_EXPORTER_H_
