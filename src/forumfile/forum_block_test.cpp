/*
 * Writes small forum files into a temporary directory and lists them as a caller would: open, load
 * a block, move Current past its records, load again. Each record's GO word is its index in the
 * file, so a slot's content shows which record was loaded there. The last test changes the file
 * between two loads and expects the process to end.
 */
#include "forumfile/forum_block.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"
#include "tests/string_sink.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

// A file of `count` records whose GO words are their file indexes.
std::string NumberedFile(int count) {
  std::vector<RecordBytes> records;
  for (int i = 0; i < count; ++i) records.push_back(BuildRecord({{"GoWord", std::to_string(i)}}));
  return FileBytes(records);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // it is opened for listing.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The block points to `info` and `out` writes to `sink`, so each is declared after what it uses
// and goes first on destruction.
struct Opened {
  FileInfo info;
  std::unique_ptr<ForumBlock> block;
  StringSink sink;
  Output out{sink, ExitWithCode};
  explicit Opened(const std::string& path) {
    // The block must be linked to `info` first, because OpenForumFile fills the description
    // through that link.
    NewForumBlock(block, info);
    OpenForumFile(out, *block, FindForumFile(path));
  }
  ~Opened() { FreeForumBlock(block); }
};

TEST(ForumBlockTest, LoadsInBlocksOf102) {
  const TempDir dir;
  struct Case {
    int records;
    std::vector<int> loads;  // records brought by each load
  };
  // 250 records load as 102, 102 and 46. An empty file still takes one load, which brings nothing
  // and leaves the file done.
  const Case cases[] = {{0, {0}}, {1, {1}}, {102, {102}}, {103, {102, 1}}, {250, {102, 102, 46}}};
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/f" + std::to_string(c.records) + ".db";
    WriteFile(path, NumberedFile(c.records));
    Opened file(path);
    EXPECT_EQ(file.block->RecordCount, static_cast<std::uint64_t>(c.records));
    std::uint64_t first = 0;
    for (std::size_t load = 0; load < c.loads.size(); ++load) {
      // Before a further load the last block must be used up while the file still has records.
      ASSERT_TRUE(load == 0 || (BlockDone(*file.block) && !FileDone(*file.block)));
      ReadForumBlock(file.out, *file.block);
      EXPECT_EQ(file.block->FirstIndex, first) << c.records << " load " << load;
      EXPECT_EQ(file.block->EndIndex - file.block->FirstIndex,
                static_cast<std::uint64_t>(c.loads[load]));
      EXPECT_EQ(file.block->Current, 0u);
      if (c.loads[load] > 0) {
        EXPECT_EQ(SlotRecord(*file.block, 0).GoWord(), std::to_string(first));
      }
      first += static_cast<std::uint64_t>(c.loads[load]);
      // Loading never moves Current past the records; the caller does, and BlockDone depends on
      // it.
      file.block->Current = static_cast<std::uint32_t>(c.loads[load]);
    }
    EXPECT_TRUE(FileDone(*file.block)) << c.records;
  }
}

TEST(ForumBlockTest, ASecondLoadKeepsTheOlderSlotsBehindIt) {
  const TempDir dir;
  WriteFile(dir.path() + "/f.db", NumberedFile(103));
  Opened file(dir.path() + "/f.db");
  ReadForumBlock(file.out, *file.block);
  file.block->Current = 102;
  ReadForumBlock(file.out, *file.block);
  // Record 102 overwrites slot 0 alone, so slots 1 to 101 still hold records 1 to 101 of the first
  // load.
  EXPECT_EQ(SlotRecord(*file.block, 0).GoWord(), "102");
  EXPECT_EQ(SlotRecord(*file.block, 1).GoWord(), "1");
  EXPECT_EQ(SlotRecord(*file.block, 101).GoWord(), "101");
}

TEST(ForumBlockTest, RecordCountLine) {
  const TempDir dir;
  WriteFile(dir.path() + "/FORUMS.DB", NumberedFile(12));
  // The name differs in case from the file on disk, so a case-sensitive host needs ResolveName to
  // find it.
  Opened file(dir.path() + "/forums.db");
  file.out.Finish();
  std::string lowered = dir.path();
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Shown expanded: with the host's own separator.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  EXPECT_EQ(file.sink.text, lowered + separator + "forums.db, 12 records\r\n");
}

TEST(ForumBlockDeathTest, AFileThatShrankStopsTheListing) {
  const TempDir dir;
  const std::string path = dir.path() + "/f.db";
  WriteFile(path, NumberedFile(300));
  // The file is cut exactly where the second load starts, at byte 65280. The changed version stops
  // that load, and failing that, so does a read of 0 bytes where 65280 are wanted; both exit with
  // 1.
  EXPECT_EXIT(
      {
        Opened file(path);
        ReadForumBlock(file.out, *file.block);
        std::filesystem::resize_file(path, 102 * kRecordSize);
        file.block->Current = 102;
        ReadForumBlock(file.out, *file.block);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vintrell
