// A test that works in a fresh temporary folder of its own.
#ifndef VINTRELL_TESTS_FOLDER_TEST_H_
#define VINTRELL_TESTS_FOLDER_TEST_H_

#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"
#include "tests/program_runner.h"

namespace vintrell {

class FolderTest : public testing::Test {
 protected:
  // Writes `bytes` as the file `name` in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    WriteWholeFile(path, bytes);
    return path;
  }
  const std::string& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace vintrell

#endif  // VINTRELL_TESTS_FOLDER_TEST_H_
