// The exporter's exit codes, which its messages, its formats and the
// importer share: 0 success, 1 usage error, 2 the file cannot be found,
// opened or read, is also the output, or changed while being read, 3 its
// size is not a whole number of records (without --lenient), 4 the output
// cannot be written or refuses the records, 5 not enough memory, 6 --check
// found something.
#ifndef VINTRELL_EXPORT_IO_EXIT_CODES_H_
#define VINTRELL_EXPORT_IO_EXIT_CODES_H_

namespace vintrell {

inline constexpr int kExportUsageError = 1;
inline constexpr int kExportInputError = 2;
inline constexpr int kExportSizeError = 3;
inline constexpr int kExportOutputError = 4;
inline constexpr int kExportMemoryError = 5;

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_EXIT_CODES_H_
