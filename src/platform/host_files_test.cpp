/*
 * Runs the host's file calls on real files, each test in a temporary folder of its own. A path is
 * either probed for its directory entry or opened into a FileHandle, which then serves for status,
 * seeking, reading and closing. Results come back as DOS codes, with the data in out parameters.
 * The last two tests follow a file's identity across a rename, a second open and a probe.
 */
#include "platform/host_files.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "tests/host_file_helpers.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

// What every host does alike; host_files_posix_test.cpp and
// host_files_windows_test.cpp hold what each does its own way.

TEST(HostFilesTest, DirectoriesAndFailuresGiveDosCodes) {
  const TempDir dir;
  const auto entry = ProbeEntry(dir.path());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->size, 0);
  EXPECT_EQ(entry->attributes, kDirectoryAttribute);
  EXPECT_FALSE(ProbeEntry(dir.path() + "/missing"));

  WriteFile(dir.path() + "/file", "x");
  struct Case {
    std::string path;
    int code;
  };
  // A missing last component is a file not found; a missing folder before it, or a plain file
  // standing where a folder should, is a path not found. A folder exists but cannot be opened as a
  // file, so access is denied.
  const Case cases[] = {
      {dir.path() + "/missing.db", kFileNotFound},
      {dir.path() + "/missing/forums.db", kPathNotFound},
      {dir.path() + "/file/forums.db", kPathNotFound},
      {dir.path(), kAccessDenied},
  };
  for (const Case& c : cases) {
    FileHandle file;
    EXPECT_EQ(OpenForReading(c.path, file), c.code) << c.path;
    EXPECT_FALSE(file.is_open());
  }
}

TEST(HostFilesTest, SeekAndReadShortAtTheEnd) {
  const TempDir dir;
  WriteFile(dir.path() + "/f", "0123456789");
  FileHandle file;
  ASSERT_EQ(OpenForReading(dir.path() + "/f", file), kNoError);
  // From offset 7 of 10 only three bytes remain, so the 16-byte buffer is filled in part: a short
  // read is no error, and `got` alone tells how much is valid.
  ASSERT_EQ(SeekFile(file, 7), kNoError);
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), kNoError);
  EXPECT_EQ(std::string(buffer, got), "789");
  // A seek past the end succeeds too. `got` still holds 3 here, so the 0 below shows that the read
  // sets it anew.
  ASSERT_EQ(SeekFile(file, 100), kNoError);
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), kNoError);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(file), kNoError);
}

TEST(HostFilesTest, AReadOnlyFileOpens) {
  const TempDir dir;
  const std::string path = dir.path() + "/FORUMS.DB";
  WriteFile(path, "ro");
  // This replaces the whole mode, so no write permission is left, which the probe reports as the
  // read-only bit.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadAll(path), "ro");
  EXPECT_EQ(ProbeEntry(path)->attributes, kArchiveAttribute | kReadOnlyAttribute);
}

TEST(HostFilesTest, AnOpenFileCanBeRenamedAndKeepsItsIdentity) {
  const TempDir dir;
  WriteFile(dir.path() + "/f.db", "first");
  WriteFile(dir.path() + "/other.db", "other");
  FileHandle file;
  ASSERT_EQ(OpenForReading(dir.path() + "/f.db", file), kNoError);
  OpenFileStatus first;
  ASSERT_EQ(StatOpenFile(file, first), kNoError);
  EXPECT_TRUE(first.regular);
  EXPECT_EQ(first.size, 5);
  // The open shares the file: others may rename it (and so replace it).
  std::error_code error;
  // With `error` passed, a refused rename is reported below instead of thrown. `file` stays open
  // throughout.
  std::filesystem::rename(dir.path() + "/f.db", dir.path() + "/g.db", error);
  EXPECT_FALSE(error) << error.message();
  FileHandle renamed, other;
  ASSERT_EQ(OpenForReading(dir.path() + "/g.db", renamed), kNoError);
  ASSERT_EQ(OpenForReading(dir.path() + "/other.db", other), kNoError);
  OpenFileStatus again, different;
  ASSERT_EQ(StatOpenFile(renamed, again), kNoError);
  ASSERT_EQ(StatOpenFile(other, different), kNoError);
  EXPECT_EQ(again.identity, first.identity);
  // Both files hold five bytes, so size could not tell them apart.
  EXPECT_NE(different.identity, first.identity);
  EXPECT_EQ(CloseFile(file), kNoError);
  EXPECT_EQ(CloseFile(renamed), kNoError);
  EXPECT_EQ(CloseFile(other), kNoError);
  EXPECT_FALSE(file.is_open());
}

// A name reopened with the identity an earlier look found (as each of the
// lister's loads is) tells the same file by the same identity, the probe's
// included, and another file by another.
TEST(HostFilesTest, AReopenGivenTheKnownIdentityTellsTheSameFileAlike) {
  const TempDir dir;
  const std::string path = dir.path() + "/f.db";
  const std::string other_path = dir.path() + "/other.db";
  WriteFile(path, "first");
  WriteFile(other_path, "other");
  const std::optional<DirectoryEntry> probed = ProbeEntry(path);
  ASSERT_TRUE(probed && probed->identity);
  for (const std::string& name : {path, other_path}) {
    FileHandle first, again;
    OpenFileStatus whole, reopened;
    ASSERT_EQ(OpenForReading(name, first, StreamWait::kNoWait, &whole), kNoError);
    // Both names get the identity of f.db. For other.db that hint is another file's, and must not
    // leak into the result beyond what the two share, such as the volume.
    ASSERT_EQ(OpenForReading(name, again, StreamWait::kNoWait, &reopened, &*probed->identity),
              kNoError);
    EXPECT_EQ(reopened.identity, whole.identity) << name;
    EXPECT_EQ(reopened.version, whole.version) << name;
    EXPECT_EQ(whole.identity == *probed->identity, name == path) << name;
    EXPECT_EQ(reopened.identity == *probed->identity, name == path) << name;
    EXPECT_EQ(CloseFile(first), kNoError);
    EXPECT_EQ(CloseFile(again), kNoError);
  }
}

}  // namespace
}  // namespace vintrell
