// Both programs under failures the disk, the system or the memory limit
// cause: a call made to fail by a preloaded library, or an address space
// limited until allocations fail.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_preloading.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "version.h"

namespace vintrell {
namespace {

const std::string kProgram = VINTRELL_PROGRAM;
const std::string kExporter = VINTRELL_EXPORTER;
const std::string kImporter = VINTRELL_IMPORTER;

using InjectedFaults = FolderTest;

TEST_F(InjectedFaults, AFailedReadIsError100AfterAllThatWasWritten) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  const std::string path = Write("forums.db", SomeForums(300));
  const RunResult whole = RunProgram(kProgram, {path, "con"});
  ASSERT_EQ(whole.exit_code, 0);
  // The second load fails: the banner, the count and forums lines, the
  // title lines and rows 1 to 102 were written before it.
  const std::string before_second_load = whole.out.substr(0, whole.out.find("\r\n103 ") + 2);
  for (const int error : {EIO, EBADF, EINVAL, EFAULT}) {
    const RunResult failed = RunProgram(
        kProgram, {path, "con"}, {.environment = Failing("pread:2:" + std::to_string(error))});
    EXPECT_EQ(failed.exit_code, 100) << "errno " << error;
    EXPECT_EQ(failed.err, "vintrell: run-time error 100: Disk read error\n") << "errno " << error;
    EXPECT_EQ(failed.out, before_second_load) << "errno " << error;
  }
}

TEST_F(InjectedFaults, TheNameIsLookedUpOnceNotForEveryLoad) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  // Typed in lower case, stored in upper: only the first lookup may read
  // the folder; a second would fail here.
  Write("FORUMS.DB", SomeForums(300));
  const RunResult exact = RunProgram(kProgram, {dir() + "/FORUMS.DB", "con"});
  ASSERT_EQ(exact.exit_code, 0);
  // The first lookup does read the folder, so the library is in place and
  // counting: without it the runs below would pass for nothing.
  EXPECT_EQ(
      RunProgram(kProgram, {dir() + "/forums.db", "con"}, {.environment = Failing("opendir:1:5")})
          .exit_code,
      1);
  EXPECT_EQ(RunProgram(kExporter, {"--info", dir() + "/forums.db"},
                       {.environment = Failing("opendir:1:5")})
                .exit_code,
            2);
  const RunResult folded =
      RunProgram(kProgram, {dir() + "/forums.db", "con"}, {.environment = Failing("opendir:2:5")});
  EXPECT_EQ(folded.exit_code, 0) << folded.out.substr(folded.out.size() - 200);
  EXPECT_EQ(folded.out, exact.out);
  const RunResult exported = RunProgram(kExporter, {"--info", dir() + "/forums.db"},
                                        {.environment = Failing("opendir:2:5")});
  EXPECT_EQ(exported.exit_code, 0);
}

TEST_F(InjectedFaults, AFolderThatCannotBeSearchedStopsBeforeTheCount) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  // Typed in another case, so that the name must be looked up in the folder.
  Write("FORUMS.DB", SomeForums(5));
  const RunResult result =
      RunProgram(kProgram, {dir() + "/forums.DB", "con"}, {.environment = Failing("opendir:1:13")});
  EXPECT_EQ(result.exit_code, 1);
  const std::string shown = Lowered(dir()) + "/forums.db";
  const std::string banner_end = VINTRELL_VERSION "\r\n\r\n";
  EXPECT_EQ(result.out.substr(result.out.find(banner_end) + banner_end.size()),
            "\r\nproblem opening " + shown + "\r\nError #5 Access denied\r\n");
}

TEST_F(InjectedFaults, AFileReplacedBeforeTheFirstLoadIsNotListedUnderTheCount) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  const std::string path = Write("forums.db", SomeForums(5));
  const std::string other = Write("other.db", SomeForums(300));
  const RunResult result =
      RunProgram(kProgram, {path, "con"},
                 {.environment = Preloading({"VINTRELL_SWAP=" + other + "|" + path})});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find(Lowered(path) + ", 5 records\r\n"), std::string::npos);
  const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
}

TEST_F(InjectedFaults, AFailedReadInTheExporterIsItsOwnMessage) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  const std::string path = Write("forums.db", SomeForums(300));
  const RunResult failed =
      RunProgram(kExporter, {"-f", "csv", path}, {.environment = Failing("read:2:5")});
  EXPECT_EQ(failed.exit_code, 2);
  EXPECT_EQ(failed.err, "vintrell-export: " + path + ": Disk read error\n");
}

// Runs `program` under address space limits from where it first loads to
// some megabytes above, a few KB apart, and checks each outcome: the
// program either runs, or stops with its out-of-memory report after what it
// had written; it never aborts or crashes.
struct MemoryCase {
  std::string program;
  std::vector<std::string> arguments;
  int exit_code;
  std::string report;
  // Whether some allocation comes after the first output, so that a stop
  // must keep what was written.
  bool allocates_after_output;
  // A target removed before each run, so that each run makes it anew.
  std::string fresh_target = {};
};

void SweepAddressSpace([[maybe_unused]] const MemoryCase& c) {
#if defined(__SANITIZE_ADDRESS__)
  (void)c;
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#else
  const RunResult whole = RunProgram(c.program, c.arguments);
  ASSERT_EQ(whole.exit_code, 0);
  constexpr long kStep = 4096;
  long start = 1 << 20;
  // The dynamic loader's own failure (exit 127) is not the program's.
  while (start < (256L << 20) &&
         RunProgram(c.program, c.arguments, {.address_space_limit = start}).exit_code == 127) {
    start += 64 * kStep;
  }
  int stops = 0, stops_after_output = 0;
  for (long limit = start - 64 * kStep; limit < start + (4L << 20); limit += kStep) {
    if (!c.fresh_target.empty()) std::filesystem::remove(c.fresh_target);
    const RunResult run = RunProgram(c.program, c.arguments, {.address_space_limit = limit});
    if (run.exit_code == 127 || run.exit_code == 0) continue;
    ASSERT_EQ(run.exit_code, c.exit_code)
        << "limit " << limit << ", signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.err, c.report) << "limit " << limit;
    EXPECT_EQ(run.out, whole.out.substr(0, run.out.size())) << "limit " << limit;
    ++stops;
    if (!run.out.empty()) ++stops_after_output;
  }
  EXPECT_GT(stops, 0) << "no limit made an allocation fail";
  if (c.allocates_after_output) {
    EXPECT_GT(stops_after_output, 0) << "no stop came after output was written";
  }
#endif
}

TEST_F(InjectedFaults, MemoryRunOutIsReportedNeverAnAbort) {
  SKIP_UNLESS_POSIX("address-space limits (setrlimit)");
  const std::string path = Write("forums.db", SomeForums(3));
  // The lister's block comes after its banner; the exporter allocates
  // before it writes.
  SweepAddressSpace(
      {kProgram, {path, "con"}, 203, "vintrell: run-time error 203: Not enough memory\n", true});
  SweepAddressSpace({kExporter, {path}, 5, "vintrell-export: not enough memory\n", false});
}

// A failed read or write of the import is said alone, with its exit code,
// and leaves no file: not even a row that the read cut short is said.
TEST_F(InjectedFaults, AnImportsFailedReadOrWriteLeavesNoFile) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
  const RunResult rows = RunProgram(kExporter, {"--raw", Write("forums.db", SomeForums(300))});
  ASSERT_EQ(rows.exit_code, 0);
  const std::string input = Write("rows.jsonl", rows.out);
  const std::string target = dir() + "/NEW.DB";
  struct Case {
    std::string plan;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {"read:2:5", 2, input + ": Disk read error"},
      {"read:3:5", 2, input + ": Disk read error"},
      {"write:2:28", 4, target + ": Disk write error"},
      {"rename:1:5", 4, target + ": Disk write error"},
  };
  for (const Case& c : cases) {
    const RunResult run =
        RunProgram(kImporter, {"-o", target, input}, {.environment = Failing(c.plan)});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.plan;
    EXPECT_EQ(run.err, "vintrell-import: " + c.message + "\n") << c.plan;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"forums.db", "rows.jsonl"})) << c.plan;
  }
}

// A signal that comes the moment the file beside the target is made still
// removes it: the ending signals wait until the file's name is known.
TEST_F(InjectedFaults, AnEndingSignalAsThePartialFileIsMadeLeavesNothing) {
  SKIP_UNLESS_POSIX("faults injected by a preloaded library (LD_PRELOAD)");
#ifndef _WIN32  // no SIGHUP there
  const std::string input = Write("forums.db", SomeForums(3));
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const RunResult run = RunProgram(kExporter, {"-o", dir() + "/out.json", input},
                                     {.environment = Preloading({"VINTRELL_SIGNAL_AFTER_MKSTEMP=" +
                                                                 std::to_string(signal_number)})});
    EXPECT_EQ(run.signal, signal_number) << strsignal(signal_number) << ": " << run.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"forums.db"}) << strsignal(signal_number);
  }
#endif
}

// The importer allocates while it writes its file: a text of 4 MiB in its
// second row grows its value in steps that some limits refuse. A stop for
// memory must leave nothing but the input in the folder.
TEST_F(InjectedFaults, AnImportOutOfMemoryLeavesNoFileBehind) {
  SKIP_UNLESS_POSIX("address-space limits (setrlimit)");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#else
  const std::string input = Write("rows.jsonl", "{\"ForumName\":\"A\"}\n{\"ForumName\":\"" +
                                                    std::string(4 << 20, 'x') + "\"}\n");
  const std::vector<std::string> arguments = {"-o", dir() + "/NEW.DB", input};
  constexpr long kStep = 64L * 1024;
  int stops = 0;
  for (long limit = 4L << 20; limit < (32L << 20); limit += kStep) {
    const RunResult run = RunProgram(kImporter, arguments, {.address_space_limit = limit});
    if (run.exit_code == 127) continue;  // the dynamic loader's own failure
    if (run.exit_code == 3) break;       // enough memory: the text is too long for its field
    ASSERT_EQ(run.exit_code, 5) << "limit " << limit << ", signal " << run.signal << ": "
                                << run.err;
    EXPECT_EQ(run.err, "vintrell-import: not enough memory\n") << "limit " << limit;
    ++stops;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"rows.jsonl"}) << "limit " << limit;
  }
  EXPECT_GT(stops, 0) << "no limit made an allocation fail";
#endif
}

// A stop for memory while a file is written beside the -o target takes
// that file away, as a failed export does; the SQLite library's own
// allocations stop the same way.
TEST_F(InjectedFaults, MemoryRunOutLeavesNoFileBesideTheTarget) {
  SKIP_UNLESS_POSIX("address-space limits (setrlimit)");
  const std::string path = Write("forums.db", SomeForums(3));
  const std::string folder = dir() + "/out";
  std::filesystem::create_directory(folder);
  std::vector<std::vector<std::string>> cases = {{"-o", folder + "/out.json", path}};
#ifdef VINTRELL_HAVE_SQLITE
  cases.push_back({"-f", "sqlite", "-o", folder + "/out.sqlite", path});
#endif
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[arguments.size() - 2]);
    SweepAddressSpace({kExporter, arguments, 5, "vintrell-export: not enough memory\n", false,
                       arguments[arguments.size() - 2]});
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".vintrell-")) << entry.path();
    }
  }
}

#ifdef VINTRELL_HAVE_XLSX
// The spreadsheet library's own allocations: each failure is the
// exporter's exit 5 and its message, never a signal or the library's lines.
TEST_F(InjectedFaults, MemoryRunOutInTheSpreadsheetLibraryIsExitFive) {
  SKIP_UNLESS_POSIX("address-space limits (setrlimit)");
  const std::string path = Write("forums.db", SomeForums(3));
  SweepAddressSpace({kExporter,
                     {"-f", "xlsx", "-o", dir() + "/book.xlsx", path},
                     5,
                     "vintrell-export: not enough memory\n",
                     false});
}
#endif

// Past the stack a process is given when it starts (at least 128 KiB on
// Linux), each page the stack grows by takes address space as an
// allocation does, but when the limit refuses it the process is killed
// with SIGSEGV: no report is possible. So neither program keeps a large
// buffer on its stack; each runs whole in a stack well under that start.
TEST_F(InjectedFaults, BothProgramsRunInTheStackGivenAtTheStart) {
  SKIP_UNLESS_POSIX("stack limits (setrlimit)");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's frames and its own start need more stack";
#else
  const std::string path = Write("forums.db", SomeForums(300));
  const std::string target = dir() + "/out.txt";
  constexpr long kStack = 64L * 1024;
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
  };
  std::vector<Case> cases = {
      {kProgram, {path, "con"}},        {kExporter, {path}},
      {kExporter, {"-f", "csv", path}}, {kExporter, {"-f", "sql", path}},
      {kExporter, {"--check", path}},   {kExporter, {"-o", target, path}},
  };
#ifdef VINTRELL_HAVE_SQLITE
  cases.push_back({kExporter, {"-f", "sqlite", "--replace", "-o", dir() + "/out.sqlite", path}});
#endif
  for (const Case& c : cases) {
    const RunResult whole = RunProgram(c.program, c.arguments);
    const RunResult small = RunProgram(c.program, c.arguments, {.stack_limit = kStack});
    std::string shown = c.program;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    EXPECT_EQ(small.signal, 0) << shown;
    EXPECT_EQ(small.exit_code, whole.exit_code) << shown << ": " << small.err;
    EXPECT_EQ(small.err, whole.err) << shown;
    EXPECT_TRUE(small.out == whole.out) << shown;
  }
#endif
}

}  // namespace
}  // namespace vintrell
