// Test-side: a text in a file of its own, opened for an import's readers.
#ifndef VINTRELL_IMPORT_TEST_INPUT_H_
#define VINTRELL_IMPORT_TEST_INPUT_H_

#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "tests/temp_dir.h"

namespace vintrell {

class TestInput {
 public:
  explicit TestInput(std::string_view text) {
    const std::string name = dir_.path() + "/input";
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
    EXPECT_EQ(OpenForReading(name, handle_), kNoError);
  }
  FileHandle& handle() { return handle_; }

 private:
  TempDir dir_;
  FileHandle handle_;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_TEST_INPUT_H_
