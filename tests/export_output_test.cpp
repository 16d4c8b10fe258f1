// vintrell-export -o FILE: the export appears in FILE only when it is whole;
// until then an existing FILE keeps its bytes, and a failure leaves nothing
// beside it.
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_preloading.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

// The names in `folder`, to see that nothing was left beside the target.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

using ExportOutput = FolderTest;

TEST_F(ExportOutput, EveryFormatWritesToTheFileWhatItWritesToStandardOutput) {
  // 300 records: more than one block and more than one output buffer.
  const std::string input = Write("FORUMS.DB", SomeForums(300));
  for (const std::string format : {"jsonl", "json", "csv", "sql"}) {
    const RunResult piped = RunProgram(kExporter, {"-f", format, input});
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    const std::string target = dir() + kSeparator + "out." + format;
    const RunResult written = RunProgram(kExporter, {"-f", format, "-o", target, input});
    EXPECT_EQ(written.exit_code, 0) << written.err;
    EXPECT_EQ(written.out, "") << format;
    EXPECT_EQ(written.err, "") << format;
    EXPECT_EQ(ReadWholeFile(target), piped.out) << format;
  }
  // Replacing a file: the new bytes, and no file of the export's own left.
  const std::string target = dir() + kSeparator + "out.json";
  ASSERT_EQ(RunProgram(kExporter, {"--output=" + target, "--fields", "-f", "json"}).exit_code, 0);
  EXPECT_EQ(ReadWholeFile(target), RunProgram(kExporter, {"--fields", "-f", "json"}).out);
  EXPECT_EQ(NamesIn(dir()), (std::set<std::string>{"FORUMS.DB", "out.csv", "out.json",
                                                    "out.jsonl", "out.sql"}));
  // "-" is standard output.
  EXPECT_EQ(RunProgram(kExporter, {"-o", "-", "--fields"}).out,
            RunProgram(kExporter, {"--fields"}).out);
}

TEST_F(ExportOutput, AFailedExportLeavesTheTargetAsItWasAndNothingBesideIt) {
  const std::string whole = Write("FORUMS.DB", SomeForums(300));
  const std::string ragged = Write("RAGGED.DB", SomeForums(300) + "left over");
  const std::string kept = Write("kept.sql", "the user's own\n");
  const std::set<std::string> before = NamesIn(dir());
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int exit_code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"size not whole", {"-f", "sql", "-o", kept, ragged}, {}, 3, "is not a whole number"},
      {"a read fails", {"-f", "sql", "-o", kept, whole}, Failing("read:2:5"), 2, "Disk read"},
      {"the disk is full", {"-f", "sql", "-o", kept, whole}, Failing("write:1:28"), 4,
       dir() + kSeparator + "kept.sql: Disk write error"},
      {"the rename fails", {"-f", "sql", "-o", kept, whole}, Failing("rename:1:13"), 4,
       dir() + kSeparator + "kept.sql: Access denied"},
      {"a new file, size not whole", {"-o", dir() + kSeparator + "new.json", ragged}, {}, 3,
       "is not a whole number"},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (!c.environment.empty()) continue;  // faults are injected on POSIX only
#endif
    const RunResult run = RunProgram(kExporter, c.arguments, {.environment = c.environment});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(ReadWholeFile(kept), "the user's own\n") << c.what;
    EXPECT_EQ(NamesIn(dir()), before) << c.what;
  }
}

TEST_F(ExportOutput, TheInputAFolderOrADeviceIsRefusedAsTheTarget) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string bytes = ReadWholeFile(input);
  std::filesystem::create_directory(dir() + kSeparator + "folder");
  struct Case {
    std::string target;
    int exit_code;
    std::string message;
  };
  std::vector<Case> cases = {
      {input, 2, input + ": is also the input"},
      // The same file by another spelling.
      {dir() + kSeparator + "." + kSeparator + "FORUMS.DB", 2, input + ": is also the input"},
      {dir() + kSeparator + "folder", 4, "folder: Is a directory"},
  };
#ifndef _WIN32
  std::filesystem::create_hard_link(input, dir() + "/link.db");
  cases.push_back({dir() + "/link.db", 2, dir() + "/link.db: is also the input"});
  cases.push_back({"/dev/null", 4, "/dev/null: is not a regular file"});
#endif
  for (const Case& c : cases) {
    const RunResult run = RunProgram(kExporter, {"-o", c.target, input});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.target << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.target << ": " << run.err;
    EXPECT_EQ(ReadWholeFile(input), bytes);
  }
  // Standard input read from the target: the same file, however it came.
  const RunResult piped =
      RunProgram(kExporter, {"-o", input, "-"}, {.stdin_path = input});
  EXPECT_EQ(piped.exit_code, 2) << piped.err;
  EXPECT_EQ(ReadWholeFile(input), bytes);
  // An empty name is a usage error, not the working folder.
  EXPECT_EQ(RunProgram(kExporter, {"-o", "", input}).exit_code, 1);
}

#ifndef _WIN32
TEST_F(ExportOutput, AReplacedFileKeepsItsPermissions) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string target = Write("shared.csv", "old\n");
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  ASSERT_EQ(RunProgram(kExporter, {"-f", "csv", "-o", target, input}).exit_code, 0);
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_NE(ReadWholeFile(target), "old\n");
  // A new file gets what any new file gets under the umask, not mkstemp's
  // 0600.
  const std::string fresh = dir() + "/fresh.csv";
  ASSERT_EQ(RunProgram("/bin/sh", {"-c", "umask 022 && exec '" + kExporter + "' -f csv -o '" +
                                             fresh + "' '" + input + "'"})
                .exit_code,
            0);
  EXPECT_EQ(std::filesystem::status(fresh).permissions(), std::filesystem::perms(0644));
}
#endif

}  // namespace
}  // namespace vintrell
