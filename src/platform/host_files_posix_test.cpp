// The POSIX host's own ways: expansion as the kernel resolves names, the DOS lookup of names
// among case-sensitive entries, wildcards in byte order.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "tests/host_file_helpers.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

// A folder a/b, a link to it and no folder "missing": ".." is taken away
// only where the kernel reaches the same file.
struct DotDotFolders {
  TempDir dir;
  std::string root = dir.path();
  DotDotFolders() {
    std::filesystem::create_directories(root + "/a/b");
    std::filesystem::create_directory_symlink(root + "/a/b", root + "/link");
  }
};

TEST(ExpandPathTest, TidiesOnlyWhereTheKernelAgrees) {
  const DotDotFolders folders;
  const std::string& root = folders.root;
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {root + "/a/b/../c//d/./e", root + "/a/c/d/e"},
      {"/..", "/"},
      {"/", "/"},
      {"//x", "/x"},
      {root + "/a/./../a/b", root + "/a/b"},
      // Through a link, ".." is the parent of the link's target.
      {root + "/link/../x", root + "/link/../x"},
      // Past a folder that is not there, the kernel reaches nothing.
      {root + "/missing/../y", root + "/missing/../y"},
      // A trailing separator asks for a folder.
      {root + "/a/b/", root + "/a/b/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.path), c.expected) << c.path;

  const std::filesystem::path cwd = std::filesystem::current_path();
  EXPECT_EQ(ExpandPath("forums.db"), cwd.string() + "/forums.db");
  EXPECT_EQ(ExpandPath("./../forums.db"), cwd.parent_path().string() + "/forums.db");
  EXPECT_EQ(ExpandPath("."), cwd.string());
}

TEST(ExpandPathTest, WithoutAWorkingDirectoryThePathStandsAsTyped) {
  const std::filesystem::path before = std::filesystem::current_path();
  const TempDir dir;
  const std::string gone = dir.path() + "/gone";
  std::filesystem::create_directory(gone);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  struct Case {
    std::string_view path, expected;
  };
  // Nothing is under a working directory that is gone: every ".." stays.
  const Case cases[] = {
      {"", "."},
      {"x.db", "x.db"},
      {"../x.db", "../x.db"},
      {"../../a/./b/../x.db", "../../a/b/../x.db"},
      {"a/../../y", "a/../../y"},
      {"/abs-not-there/../p", "/abs-not-there/../p"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.path), c.expected) << c.path;
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST(NameToOpenTest, TidiesButKeepsARelativeNameRelative) {
  const std::filesystem::path before = std::filesystem::current_path();
  const DotDotFolders folders;
  ASSERT_EQ(::chdir(folders.root.c_str()), 0);
  struct Case {
    std::string_view path, expected;
  };
  const Case cases[] = {
      {"forums.db", "forums.db"},
      {"./a/../forums.db", "forums.db"},
      {"../../a//b/", "../../a/b/"},
      {"a/b/..", "a"},
      {"link/../x", "link/../x"},
      {"missing/../y", "missing/../y"},
      {"", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(NameToOpen(c.path), c.expected) << c.path;
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

// Needs a file system that tells case apart, since several entries differ in nothing else. Each
// file has its own text, which shows which one was reached.
TEST(HostFilesTest, NamesAreFoundAsDosFindsThem) {
  const TempDir dir;
  std::filesystem::create_directory(dir.path() + "/OZ");
  WriteFile(dir.path() + "/OZ/FORUMS.DB", "upper");
  WriteFile(dir.path() + "/OZ/Forums.db", "mixed");
  WriteFile(dir.path() + "/OZ/other.db", "other");

  // Folded: the first match in byte order ("FORUMS.DB" < "Forums.db").
  EXPECT_EQ(ReadAll(dir.path() + "/oz/forums.db"), "upper");
  // An exact name always wins.
  EXPECT_EQ(ReadAll(dir.path() + "/OZ/Forums.db"), "mixed");
  EXPECT_EQ(ReadAll(dir.path() + "/oz/OTHER.DB"), "other");
  // Component by component: an exact folder wins over its folded twin.
  std::filesystem::create_directory(dir.path() + "/Sub");
  // "sub" equals neither folder exactly, so the lookup takes "SUB", "U" sorting before "u", and
  // then searches for the file inside that folder alone.
  std::filesystem::create_directory(dir.path() + "/SUB");
  WriteFile(dir.path() + "/Sub/forums.db", "twin Sub");
  WriteFile(dir.path() + "/SUB/forums.db", "twin SUB");
  EXPECT_EQ(ReadAll(dir.path() + "/Sub/forums.db"), "twin Sub");
  EXPECT_EQ(ReadAll(dir.path() + "/sub/FORUMS.DB"), "twin SUB");
  // An exact entry wins even when it leads nowhere.
  std::filesystem::create_symlink("nowhere", dir.path() + "/OZ/forums.db");
  std::string resolved;
  // ResolveName uses lstat, which sees the link itself. Following the link would fail and let the
  // folded "FORUMS.DB" win instead.
  EXPECT_EQ(ResolveName(dir.path() + "/OZ/forums.db", resolved), kNoError);
  EXPECT_EQ(resolved, dir.path() + "/OZ/forums.db");
  // The open itself looks nothing up.
  FileHandle file;
  // The folder "oz" does not exist under that spelling, so the code is the one for a missing path,
  // not a missing file.
  EXPECT_EQ(OpenForReading(dir.path() + "/oz/forums.db", file), kPathNotFound);

  // The probe, like the open, takes a name already resolved.
  EXPECT_FALSE(ProbeEntry(dir.path() + "/oz/forums.db"));
  const auto entry = ProbeEntry(dir.path() + "/OZ/FORUMS.DB");
  ASSERT_TRUE(entry);
  // The five bytes of "upper".
  EXPECT_EQ(entry->size, 5);
  EXPECT_EQ(entry->attributes & kArchiveAttribute, kArchiveAttribute);
  EXPECT_GE(entry->modified.year, 2000);
}

// The three files have sizes 1, 2 and 3, so the size alone tells which entry a pattern took.
TEST(HostFilesTest, WildcardsTakePartInTheProbeOnly) {
  const TempDir dir;
  WriteFile(dir.path() + "/b.db", "12");
  WriteFile(dir.path() + "/A.DB", "1");
  WriteFile(dir.path() + "/c.txt", "123");

  struct Case {
    std::string_view pattern;
    std::int64_t size;  // -1: no match
  };
  // "*.db" fits both "A.DB" and "b.db", and "*" fits all three files; "A.DB" comes first in byte
  // order, so both give 1.
  const Case cases[] = {{"*.db", 1}, {"?.DB", 1},   {"b*", 2},     {"*.TXT", 3},
                        {"*x*", 3},  {"*.dbx", -1}, {"??.db", -1}, {"*", 1}};
  for (const Case& c : cases) {
    // No file has a negative size, so -1 can stand for no entry.
    const auto entry = ProbeEntry(dir.path() + "/" + std::string(c.pattern));
    EXPECT_EQ(entry ? entry->size : -1, c.size) << c.pattern;
  }
  FileHandle file;
  // To the open "*" is a plain character. The folder exists and no file has that name, hence
  // kFileNotFound rather than kPathNotFound.
  EXPECT_EQ(OpenForReading(dir.path() + "/*.db", file), kFileNotFound);
}

// The shell expands patterns on POSIX: one that reaches the program is a
// name, quoted or matching nothing.
TEST(PosixHostFilesTest, APatternIsANameAsTyped) {
  const TempDir dir;
  WriteFile(dir.path() + "/a.db", "x");
  const std::string pattern = dir.path() + "/*.db";
  EXPECT_EQ(ExpandFilePattern(pattern), std::vector<std::string>{pattern});
}

}  // namespace
}  // namespace vintrell
