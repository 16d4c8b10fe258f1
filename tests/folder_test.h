// A test that works in a fresh temporary folder of its own.
#ifndef VINTRELL_TESTS_FOLDER_TEST_H_
#define VINTRELL_TESTS_FOLDER_TEST_H_

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/program_runner.h"
#include "tests/temp_dir.h"

// Skips a test that needs what only POSIX has, saying what.
#ifdef _WIN32
#define SKIP_UNLESS_POSIX(reason) GTEST_SKIP() << "POSIX only: " << reason
#else
#define SKIP_UNLESS_POSIX(reason) static_cast<void>(0)
#endif

namespace vintrell {

// The host's own separator: how the programs show a path they expanded.
inline constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// For the cases of a table that only POSIX can make.
#ifdef _WIN32
inline constexpr bool kPosixHost = false;
#else
inline constexpr bool kPosixHost = true;
#endif

class FolderTest : public testing::Test {
 protected:
  // Writes `bytes` as the file `name` in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + kSeparator + name;
    WriteWholeFile(path, bytes);
    return path;
  }
  const std::string& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace vintrell

#endif  // VINTRELL_TESTS_FOLDER_TEST_H_
