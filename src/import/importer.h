// vintrell-import: a forum file made from the rows of JSON Lines, JSON, CSV
// or an SQLite table, as vintrell-export writes them.
//
// Messages go to standard error as "vintrell-import: PATH: reason"; a value
// that cannot be stored as "vintrell-import: FILE: row N (Record R): FIELD:
// what", every one of them. Exit codes, as the exporter's: 0 success, 1
// usage error (unknown columns too), 2 the input cannot be read (or is the
// output), 3 a row or value cannot be used (nothing is written), 4 the
// output cannot be written, 5 not enough memory.
#ifndef VINTRELL_IMPORT_IMPORTER_H_
#define VINTRELL_IMPORT_IMPORTER_H_

#include <span>
#include <string_view>

#include "export/io/exit_codes.h"

namespace vintrell {

inline constexpr std::string_view kImporterName = "vintrell-import";
inline constexpr ExitCode kImportValueError{3};

// The most records the DOS program counts (in 16 bits); more warn.
inline constexpr std::uint64_t kMostDosRecords = 65535;

// Runs the importer on the arguments after the program name; returns the
// exit code. A failed write of the output ends the process there (4), as
// memory run out does (5, the new-handler).
ExitCode RunImport(std::span<const std::string_view> arguments);

[[noreturn]] void StopImportOutOfMemory();

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_IMPORTER_H_
