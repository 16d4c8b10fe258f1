// The Windows host's own ways: the system expands and folds names, the
// probe takes wildcards, names are wide, shown in the OEM code page.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "tests/host_file_helpers.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

TEST(WindowsExpandPathTest, TheSystemExpandsDrivesSeparatorsAndUncNames) {
  struct Case {
    std::string_view path, expected;
  };
  const Case cases[] = {
      {"C:\\oz\\..\\x\\.\\f.db", "C:\\x\\f.db"},
      {"C:/a//b/", "C:\\a\\b"},
      {"C:\\", "C:\\"},
      {"c:\\OZ\\FORUMS.DB", "c:\\OZ\\FORUMS.DB"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.path), c.expected) << c.path;
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ExpandPath("forums.db"), cwd + "\\forums.db");
  EXPECT_EQ(ExpandPath(""), cwd);
}

TEST(WindowsHostFilesTest, TheFileSystemFoldsNames) {
  const TempDir dir;
  WriteFile(dir.path() + "\\FORUMS.DB", "upper");
  EXPECT_EQ(ReadAll(dir.path() + "\\forums.db"), "upper");
  const auto entry = ProbeEntry(dir.path() + "\\Forums.Db");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->size, 5);
  EXPECT_EQ(entry->attributes & kDirectoryAttribute, 0);
  EXPECT_GE(entry->modified.year, 2000);
}

TEST(WindowsHostFilesTest, WildcardsTakePartInTheProbeOnly) {
  const TempDir dir;
  WriteFile(dir.path() + "\\A.DB", "1");
  WriteFile(dir.path() + "\\c.txt", "123");
  struct Case {
    std::string_view pattern;
    std::int64_t size;  // -1: no match
  };
  const Case cases[] = {{"*.db", 1}, {"?.DB", 1}, {"*.TXT", 3}, {"*x*", 3}, {"*.dbx", -1}};
  for (const Case& c : cases) {
    const auto entry = ProbeEntry(dir.path() + "\\" + std::string(c.pattern));
    EXPECT_EQ(entry ? entry->size : -1, c.size) << c.pattern;
  }
  // Only a folder's own entries match: never "." or "..".
  const TempDir empty;
  EXPECT_FALSE(ProbeEntry(empty.path() + "\\*"));
  FileHandle file;
  EXPECT_NE(OpenForReading(dir.path() + "\\*.db", file), kNoError);
  EXPECT_FALSE(file.is_open());
}

TEST(WindowsHostFilesTest, ANameResolvesToTheEntryItsSearchFinds) {
  const TempDir dir;
  WriteFile(dir.path() + "\\FORUMS.DB", "upper");
  struct Case {
    std::string typed, resolved;
  };
  const Case cases[] = {
      // The entry's own spelling, so that no open reaches a twin.
      {dir.path() + "\\Forums.db", dir.path() + "\\FORUMS.DB"},
      {dir.path() + "/forums.db", dir.path() + "/FORUMS.DB"},
      // Patterns are the probe's; what no search finds is the open's to try.
      {dir.path() + "\\F*.DB", dir.path() + "\\F*.DB"},
      {dir.path() + "\\missing.db", dir.path() + "\\missing.db"},
      {"NUL", "NUL"},
  };
  for (const Case& c : cases) {
    std::string resolved;
    EXPECT_EQ(ResolveName(c.typed, resolved), kNoError) << c.typed;
    EXPECT_EQ(resolved, c.resolved) << c.typed;
  }
}

TEST(WindowsHostFilesTest, AnyCharacterWorksInANameAndShowsInTheOemCodePage) {
  const TempDir dir;
  // "café" and a Greek omega: the second is in no OEM code page of Europe.
  const std::string name = dir.path() + "\\caf\xC3\xA9-\xCF\x89.db";
  WriteFile(name, "wide");
  EXPECT_EQ(ReadAll(name), "wide");
  ASSERT_TRUE(ProbeEntry(name));
  if (::GetOEMCP() == 437) {
    EXPECT_EQ(ShownName("caf\xC3\xA9"), "caf\x82");
    // Letters the page lacks are "?", never a look-alike: a capital O with
    // an acute accent, a full-width "c", a Greek omega.
    EXPECT_EQ(ShownName("F\xC3\x93RUMS.DB"), "F?RUMS.DB");
    EXPECT_EQ(ShownName("\xEF\xBD\x83on-\xCF\x89"), "?on-?");
  }
}

TEST(WindowsHostFilesTest, AnOpenFileCanBeDeleted) {
  const TempDir dir;
  WriteFile(dir.path() + "\\f.db", "x");
  FileHandle file;
  ASSERT_EQ(OpenForReading(dir.path() + "\\f.db", file), kNoError);
  EXPECT_TRUE(::DeleteFileW((std::filesystem::path(dir.path()) / "f.db").wstring().c_str()));
  EXPECT_EQ(CloseFile(file), kNoError);
}

TEST(WindowsHostFilesTest, DosCodesPassThrough) {
  const TempDir dir;
  FileHandle file;
  EXPECT_EQ(OpenForReading(dir.path() + "\\missing.db", file), kFileNotFound);
  EXPECT_EQ(OpenForReading(dir.path() + "\\missing\\forums.db", file), kPathNotFound);
  EXPECT_EQ(OpenForReading(dir.path(), file), kAccessDenied);
}

TEST(WindowsHostFilesTest, ReservedDeviceNamesAreDevicesButInThePipeAndRawNamespaces) {
  struct Case {
    std::string path;
    bool device;
  };
  const Case cases[] = {
      {ExpandPath("aux.db"), true},
      {"C:\\oz\\COM1.db", true},
      {"\\\\.\\nul", true},
      {"C:\\oz\\forums.db", false},
      // A pipe may take any name; "\\?\" passes names to the file system
      // as they are, where aux.db is a file like any other.
      {"\\\\.\\pipe\\aux", false},
      {"\\\\?\\C:\\oz\\aux.db", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsReservedDevice(c.path), c.device) << c.path;
}

// cmd and PowerShell hand a pattern over as typed: a program expands it.
TEST(WindowsHostFilesTest, APatternStandsForTheFilesItMatchesInOrderOfNames) {
  const TempDir dir;
  const std::string folder = dir.path() + "\\";
  for (const char* name : {"b.DB", "a.db", "C.db", "notes.txt", "ab.db"}) {
    WriteFile(folder + name, "x");
  }
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder + "sub.db")));
  EXPECT_EQ(ExpandFilePattern(folder + "*.db"),
            (std::vector<std::string>{folder + "a.db", folder + "ab.db", folder + "b.DB",
                                      folder + "C.db"}));
  EXPECT_EQ(ExpandFilePattern(folder + "?.db"),
            (std::vector<std::string>{folder + "a.db", folder + "b.DB", folder + "C.db"}));
  // Relative, the folder part stays as typed.
  EXPECT_EQ(ExpandFilePattern("nothing-here-*.zz"), std::vector<std::string>{"nothing-here-*.zz"});
  // No match, no pattern, a pattern in a folder's name: as typed, for the
  // open to say what is wrong.
  for (const std::string& typed :
       {folder + "*.none", folder + "a.db", folder + "s*\\x.db", std::string("-")}) {
    EXPECT_EQ(ExpandFilePattern(typed), std::vector<std::string>{typed}) << typed;
  }
}

}  // namespace
}  // namespace vintrell
