// Test-side: a file written and read back through the platform's own calls,
// for the platform tests of every host.
#ifndef VINTRELL_TESTS_HOST_FILE_HELPERS_H_
#define VINTRELL_TESTS_HOST_FILE_HELPERS_H_

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/host_files.h"

namespace vintrell {

// Writes `bytes` as the file `path` (UTF-8, as host names are here).
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}

// Resolves, opens and reads up to 100 bytes of `path`, as the programs do.
inline std::string ReadAll(const std::string& path) {
  FileHandle file;
  std::string resolved;
  EXPECT_EQ(ResolveName(path, resolved), kNoError) << path;
  EXPECT_EQ(OpenForReading(resolved, file), kNoError) << path;
  std::string bytes(100, '\0');
  std::size_t got = 0;
  EXPECT_EQ(ReadFile(file, bytes.data(), bytes.size(), got), kNoError);
  EXPECT_EQ(CloseFile(file), kNoError);
  bytes.resize(got);
  return bytes;
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_HOST_FILE_HELPERS_H_
