// vintrell-export: the forum files as JSON Lines, JSON, CSV, SQL, an SQLite
// database or an xlsx spreadsheet; their fields, summary and findings.
//
// Data goes to standard output, or with -o to a file; messages go to
// standard error as "vintrell-export: PATH: reason". Exit codes: 0 success,
// 1 usage error, 2 the file cannot be found, opened or read, is also the
// output, or changed while being read, 3 its size is not a whole number of
// records (without --lenient), 4 the output cannot be written or refuses the
// records, 5 not enough memory, 6 --check found something.
#ifndef VINTRELL_EXPORT_EXPORTER_H_
#define VINTRELL_EXPORT_EXPORTER_H_

#include <span>
#include <string_view>

namespace vintrell {

inline constexpr int kExportUsageError = 1;
inline constexpr int kExportInputError = 2;
inline constexpr int kExportSizeError = 3;
inline constexpr int kExportOutputError = 4;
inline constexpr int kExportMemoryError = 5;

// Runs the exporter on the arguments after the program name; returns the
// exit code. Every failure comes back up to here but two, which end the
// process where they happen as the program's named stops: a failed write
// of the text output (4; the Output's failure stop, so that no formatting
// code has to check a write) and memory run out (5; the new-handler).
int RunExport(std::span<const std::string_view> arguments);

// The exporter's answer to memory run out anywhere (its new-handler): the
// message, then exit code 5.
[[noreturn]] void StopExportOutOfMemory();

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_EXPORTER_H_
