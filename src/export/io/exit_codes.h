// The exporter's exit codes, which its messages, its formats and the
// importer share: 0 success, 1 usage error, 2 the file cannot be found,
// opened or read, is also the output, or changed while being read, 3 its
// size is not a whole number of records (without --lenient), 4 the output
// cannot be written or refuses the records, 5 not enough memory, 6 --check
// found something.
//
// Of the type ExitCode (platform/exit_code.h), so that none is taken for
// a DOS error number.
#ifndef VINTRELL_EXPORT_IO_EXIT_CODES_H_
#define VINTRELL_EXPORT_IO_EXIT_CODES_H_

#include "platform/exit_code.h"

namespace vintrell {

inline constexpr ExitCode kExportSuccess{};
inline constexpr ExitCode kExportUsageError{1};
inline constexpr ExitCode kExportInputError{2};
inline constexpr ExitCode kExportSizeError{3};
inline constexpr ExitCode kExportOutputError{4};
inline constexpr ExitCode kExportMemoryError{5};
inline constexpr ExitCode kCheckFoundSomething{6};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_EXIT_CODES_H_
