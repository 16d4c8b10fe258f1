// The output rule and what an output name reaches, on the host's own files.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/output_files.h"
#include "platform/output_target.h"
#include "tests/host_file_helpers.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

// preferred_separator is a wchar_t on Windows; its backslash fits the single char it is narrowed
// to here.
std::string Separator() { return std::string(1, std::filesystem::path::preferred_separator); }

TEST(OutputTargetTest, AnInputIsTheTargetWhenItIsTheSameFile) {
  const TempDir dir;
  const std::string input = dir.path() + Separator() + "forums.db";
  const std::string other = dir.path() + Separator() + "other.db";
  WriteFile(input, "records");
  // Both files hold the same bytes, so a rule that compared contents would call them one file;
  // only the identity of the file tells them apart.
  WriteFile(other, "records");
  EXPECT_TRUE(IsAlsoTheOutput(input, input));
  EXPECT_FALSE(IsAlsoTheOutput(input, other));
  // What does not exist is no clash.
  EXPECT_FALSE(IsAlsoTheOutput(input, dir.path() + Separator() + "new.json"));
  EXPECT_FALSE(IsAlsoTheOutput(dir.path() + Separator() + "gone.db", input));
}

#ifndef _WIN32
// Runs `check` with descriptor `fd` opened on `path`, and puts it back.
template <typename Check>
void WithDescriptorOn(int fd, const std::string& path, int flags, Check check) {
  // The test's own buffered output stays on the real standard output.
  std::fflush(stdout);
  // A second descriptor keeps the original stream open, since dup2 below closes whatever `fd`
  // referred to.
  const int saved = ::dup(fd);
  const int opened = ::open(path.c_str(), flags);
  // ASSERT_GE returns from the function it stands in, which must therefore return void; `check` is
  // then not run.
  ASSERT_GE(opened, 0) << path;
  ::dup2(opened, fd);
  ::close(opened);
  check();
  // What `check` left in stdio's buffer goes out while `fd` is still redirected, so none of it
  // reaches the restored stream.
  std::fflush(stdout);
  ::dup2(saved, fd);
  ::close(saved);
}

TEST(OutputTargetTest, LinksAndStandardStreamsAreTheFilesTheyReach) {
  const TempDir dir;
  const std::string input = dir.path() + "/forums.db";
  WriteFile(input, "records");
  std::filesystem::create_symlink(input, dir.path() + "/link.db");
  EXPECT_TRUE(IsAlsoTheOutput(dir.path() + "/link.db", input));
  // Both sides go through stat, which follows links, so the link may stand on either side.
  EXPECT_TRUE(IsAlsoTheOutput(input, dir.path() + "/link.db"));
  // Standard input read from the target.
  WithDescriptorOn(STDIN_FILENO, input, O_RDONLY, [&] {
    // fstat on descriptor 0 gives the same device and inode numbers as stat on the name, so "-"
    // matches without a name to compare.
    EXPECT_TRUE(IsAlsoTheOutput("-", input));
    EXPECT_FALSE(IsAlsoTheOutput("-", dir.path() + "/link-free.db"));
  });
  // Standard output on the input, where it can be read back; /dev/null on
  // both sides feeds nothing back.
  WithDescriptorOn(STDOUT_FILENO, input, O_WRONLY | O_APPEND, [&] {
    // An empty target means standard output, which counts here because fstat reports a regular
    // file.
    EXPECT_TRUE(IsAlsoTheOutput(input, ""));
    EXPECT_TRUE(IsAlsoTheOutput(dir.path() + "/link.db", ""));
  });
  WithDescriptorOn(STDOUT_FILENO, "/dev/null", O_WRONLY, [&] {
    // The device is the same on both sides, yet a character device is none of the kinds
    // StatusOfOutput accepts, so the inodes are never compared.
    EXPECT_FALSE(IsAlsoTheOutput("/dev/null", ""));
    EXPECT_FALSE(IsAlsoTheOutput(input, ""));
  });
}

TEST(OutputTargetTest, AnOutputNameIsFollowedAsTheShellFollowsIt) {
  const TempDir dir;
  const std::string& root = dir.path();
  std::filesystem::create_directory(root + "/far");
  WriteFile(root + "/far/real.json", "old");
  // A relative link is resolved from the folder that holds the link, so this one reaches
  // far/real.json under `root`.
  std::filesystem::create_symlink("far/real.json", root + "/link.json");
  std::filesystem::create_symlink("link.json", root + "/link-to-link.json");
  // The folder far exists but made.json is never created, so the expected result is a missing file
  // at the place the link points to.
  std::filesystem::create_symlink("far/made.json", root + "/dangling.json");
  std::filesystem::create_symlink("loop-b", root + "/loop-a");
  std::filesystem::create_symlink("loop-a", root + "/loop-b");
  ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(root + "/pipe", root + "/to-pipe");
  using Kind = OutputTarget::Kind;
  // `kind` and `file` are compared only where `code` is kNoError; in the failing rows they merely
  // fill the fields.
  struct Case {
    std::string name;
    int code;
    Kind kind;
    std::string file;
  };
  // A link to a regular or missing file is expected to yield the name at its end, through two
  // links if need be, while the link to the pipe keeps its own name.
  const Case cases[] = {
      {root + "/new.json", kNoError, Kind::kMissing, root + "/new.json"},
      {root + "/far/real.json", kNoError, Kind::kRegular, root + "/far/real.json"},
      {root + "/link.json", kNoError, Kind::kRegular, root + "/far/real.json"},
      {root + "/link-to-link.json", kNoError, Kind::kRegular, root + "/far/real.json"},
      {root + "/dangling.json", kNoError, Kind::kMissing, root + "/far/made.json"},
      {root + "/far", kNoError, Kind::kDirectory, root + "/far"},
      {root + "/to-pipe", kNoError, Kind::kOther, root + "/to-pipe"},
      {root + "/far/real.json/", kPathNotFound, Kind::kMissing, ""},
      {root + "/loop-a", kPathNotFound, Kind::kMissing, ""},
  };
  for (const Case& c : cases) {
    OutputTarget target;
    EXPECT_EQ(FindOutputTarget(c.name, target), c.code) << c.name;
    if (c.code != kNoError) continue;
    EXPECT_EQ(target.kind, c.kind) << c.name;
    EXPECT_EQ(target.file, c.file) << c.name;
  }
}
#endif

}  // namespace
}  // namespace vintrell
