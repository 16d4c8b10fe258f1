// Test-side: a text in a file of its own, opened for an import's readers,
// and what the readers make of it.
#ifndef VINTRELL_IMPORT_TEST_INPUT_H_
#define VINTRELL_IMPORT_TEST_INPUT_H_

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/forum_record.h"
#include "import/import_row.h"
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

// The slot of the field called `name`: field i of kFields is column i + 1.
consteval ColumnSlot FieldSlot(std::string_view name) {
  return static_cast<ColumnSlot>(&record_layout::FieldNamed(name) -
                                 std::begin(record_layout::kFields) + 1);
}

// What a reader of rows gave, up to its end or its first broken row.
struct ReadRows {
  std::vector<RowStatus> statuses;
  std::vector<ImportRow> rows;
  std::string problem;
};

template <typename Rows>
void ReadEveryRow(Rows& rows, ReadRows& read) {
  ImportRow row;
  while (true) {
    const RowStatus status = rows.Next(row, read.problem);
    if (status == RowStatus::kEnd) break;
    read.statuses.push_back(status);
    read.rows.push_back(row);
    if (status == RowStatus::kBroken) break;
  }
}

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_TEST_INPUT_H_
