// The DOS error numbers the host's failures are reported as, so that every
// message names a code of the program's error table.
#ifndef VINTRELL_PLATFORM_ERROR_CODES_H_
#define VINTRELL_PLATFORM_ERROR_CODES_H_

namespace vintrell {

inline constexpr int kNoError = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
// A new file's name taken (DOS 3's extended error 80).
inline constexpr int kFileExists = 80;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
// The run time's own number for an allocation that cannot be met.
inline constexpr int kHeapOverflow = 203;

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_ERROR_CODES_H_
