// The exporter's exit codes, which its messages, its formats and the
// importer share: 0 success, 1 usage error, 2 the file cannot be found,
// opened or read, is also the output, or changed while being read, 3 its
// size is not a whole number of records (without --lenient), 4 the output
// cannot be written or refuses the records, 5 not enough memory, 6 --check
// found something.
//
// A type of their own: a DOS error number (platform/error_codes.h) is a
// small number too, and 2 there is "File not found", not an exit code.
#ifndef VINTRELL_EXPORT_IO_EXIT_CODES_H_
#define VINTRELL_EXPORT_IO_EXIT_CODES_H_

namespace vintrell {

class [[nodiscard]] ExitCode {
 public:
  constexpr ExitCode() = default;  // success
  constexpr explicit ExitCode(int value) : value_(value) {}
  // Whether it is a failure (or --check's findings): anything but 0.
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr int value() const { return value_; }
  constexpr bool operator==(const ExitCode&) const = default;

 private:
  int value_ = 0;
};

inline constexpr ExitCode kExportSuccess{};
inline constexpr ExitCode kExportUsageError{1};
inline constexpr ExitCode kExportInputError{2};
inline constexpr ExitCode kExportSizeError{3};
inline constexpr ExitCode kExportOutputError{4};
inline constexpr ExitCode kExportMemoryError{5};
inline constexpr ExitCode kCheckFoundSomething{6};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_EXIT_CODES_H_
