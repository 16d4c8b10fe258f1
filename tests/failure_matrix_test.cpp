// What the program does when its output, its input or its parameters go
// wrong: the exact output and exit code, no hang, and a forum file that is
// never changed.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"
#include "tests/folder_test.h"
#include "version.h"
#include "tests/forum_fixtures.h"

namespace vintrell {
namespace {

const std::string kProgram = VINTRELL_PROGRAM;
const std::string kBannerLines = "\r\nVintrell - Lister for OzCIS 1.2a FORUMS.DB file - version " +
                                 std::string(VINTRELL_VERSION) + "\r\n\r\n";
const std::string kCondensedTitle =
    "\r\nCondensed listing\r\n\r\n"
    "  # Forum name           Srv:GO Word    Inc Path       User Name\r\n"
    "--- -------------------- -------------- --- ---------- ------------------------\r\n";

// The bytes and modification time of a file, to show it was left alone.
struct Snapshot {
  std::string bytes;
  std::filesystem::file_time_type modified{};
  bool operator==(const Snapshot& other) const = default;
};

Snapshot Take(const std::string& path) {
  std::error_code error;
  return {ReadWholeFile(path), std::filesystem::last_write_time(path, error)};
}

using FailureMatrix = FolderTest;

TEST_F(FailureMatrix, BrokenStandardOutput) {
  const std::string path = Write("forums.db", SomeForums(3));
  const Snapshot before = Take(path);

#ifndef _WIN32
  // (Windows has no full device: windows_test.cpp fails its writes instead.)
  const RunResult full = RunProgram(kProgram, {path}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.exit_code, 101);
  EXPECT_EQ(full.err, "vintrell: run-time error 101: Disk write error\n");
#endif

  // With descriptor 1 closed, the forum file would be the next file opened
  // there: the program must stop before it opens anything.
  const RunResult closed = RunProgram(kProgram, {path}, {.stdout_path = "-"});
  EXPECT_EQ(closed.exit_code, 101);
  EXPECT_EQ(closed.err, "vintrell: run-time error 101: Disk write error\n");
  EXPECT_TRUE(Take(path) == before);
}

// A stream the parent closed stays closed to the program: nothing it opens
// (the input duplicated, the forum file) takes its place, so no output or
// warning lands in a file, and the write failure is reported as ever.
TEST_F(FailureMatrix, AClosedStandardStreamIsNeverAFileOfTheProgram) {
  SKIP_UNLESS_POSIX("a shell that closes descriptors (>&-)");
  const std::string path = Write("in.db", SomeForums(30));
  const Snapshot before = Take(path);
  const std::string exporter = VINTRELL_EXPORTER;
  struct Case {
    std::string command;
    int exit_code;
    std::string err;
  };
  const std::string in = " - <>'" + path + "'";
  const Case cases[] = {
      {"'" + exporter + "' -f csv" + in + " >&-", 4,
       "vintrell-export: standard output: Disk write error\n"},
      {"'" + exporter + "' -f csv --forum NOSUCH" + in + " >/dev/null 2>&-", 0, ""},
      {"'" + exporter + "' -f csv" + in + " >&- 2>&-", 4, ""},
      {"'" + kProgram + "' '" + path + "' >&- 2>&-", 101, ""},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram("/bin/bash", {"-c", c.command});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.command;
    EXPECT_EQ(result.err, c.err) << c.command;
    EXPECT_TRUE(Take(path) == before) << c.command;
  }
}

// A write past the file-size limit is a failed write like any other, not
// a silent death by SIGXFSZ.
TEST_F(FailureMatrix, AFileSizeLimitIsAWriteFailure) {
  SKIP_UNLESS_POSIX("ulimit -f and SIGXFSZ");
  const std::string path = Write("forums.db", SomeForums(1000));
  const std::string exporter = VINTRELL_EXPORTER;
  const std::string out = dir() + "/out.txt";
  struct Case {
    std::string program;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"'" + kProgram + "'", 101, "vintrell: run-time error 101: Disk write error\n"},
      {"'" + exporter + "' -f csv", 4, "vintrell-export: standard output: Disk write error\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(
        "/bin/bash", {"-c", "ulimit -f 100; exec " + c.program + " '" + path + "' >'" + out + "'"});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.program;
    EXPECT_EQ(result.err, c.err) << c.program;
  }
}

TEST_F(FailureMatrix, APipeClosedEarlyEndsQuietly) {
  SKIP_UNLESS_POSIX("a bash pipeline and SIGPIPE (windows_test.cpp closes a pipe on Windows)");
  const std::string path = Write("forums.db", SomeForums(3000));
  const Snapshot before = Take(path);
  const RunResult result =
      RunProgram("/bin/bash", {"-c", "timeout 60 '" + kProgram + "' '" + path +
                                         "' | head -c 1; echo \" ${PIPESTATUS[0]}\"; exit 0"});
  EXPECT_EQ(result.exit_code, 0);
  // 141: ended by SIGPIPE, as Unix filters are; 124 would be the timeout.
  EXPECT_EQ(result.out, "\r 141\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Take(path) == before);
}

// A listing started with a pipe of 4 KiB as its output, so that it blocks
// within its first block; `meanwhile` then runs, and the pipe is drained.
struct BlockedRun {
  int exit_code = -1;  // -1: hung or killed by a signal
  std::string out;
};

#ifndef _WIN32
template <typename Meanwhile>
BlockedRun RunBlocked(const std::vector<std::string>& arguments, Meanwhile meanwhile,
                      bool non_blocking_output = false) {
  BlockedRun run;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return run;
  ::fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
  // As a parent that reads its pipe with O_NONBLOCK on both ends leaves it.
  if (non_blocking_output) ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], 1);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the run should be blocked";
  meanwhile();

  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  while (std::chrono::steady_clock::now() < deadline) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got > 0) {
      run.out.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ::close(pipe_fds[0]);
  if (std::chrono::steady_clock::now() >= deadline) ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}
#else
template <typename Meanwhile>
BlockedRun RunBlocked(const std::vector<std::string>&, Meanwhile, bool = false) {
  return {};
}
#endif

// A full pipe that the parent left non-blocking has not failed: both
// programs wait for their reader and write everything.
TEST_F(FailureMatrix, ANonBlockingOutputThatFillsIsWaitedFor) {
  SKIP_UNLESS_POSIX("a run blocked on a pipe of 4 KiB (F_SETPIPE_SZ, fork)");
  const std::string path = Write("forums.db", SomeForums(300));
  const std::string exporter = VINTRELL_EXPORTER;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{kProgram, path}, {exporter, "-f", "csv", path}}) {
    const RunResult whole = RunProgram(arguments[0], {arguments.begin() + 1, arguments.end()});
    const BlockedRun run = RunBlocked(arguments, [] {}, /*non_blocking_output=*/true);
    EXPECT_EQ(run.exit_code, 0) << arguments[0];
    EXPECT_EQ(run.out.size(), whole.out.size()) << arguments[0];
    EXPECT_TRUE(run.out == whole.out) << arguments[0];
  }
}

TEST_F(FailureMatrix, AFileThatShrinksWhileListedStopsWithoutLooping) {
  SKIP_UNLESS_POSIX("a run blocked on a pipe of 4 KiB (F_SETPIPE_SZ, fork)");
  const std::string path = Write("forums.db", SomeForums(300));
  const BlockedRun run =
      RunBlocked({kProgram, path}, [&] { std::filesystem::resize_file(path, 102 * kRecordSize); });
  EXPECT_EQ(run.exit_code, 1);
  const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  // Everything before the stop is the 102 records that were there.
  EXPECT_NE(run.out.find("\r\n102 Forum 101\r\n"), std::string::npos);
  EXPECT_EQ(run.out.find("103 Forum 102"), std::string::npos);
}

TEST_F(FailureMatrix, AFileReplacedWhileListedIsNotMixedIn) {
  SKIP_UNLESS_POSIX("a run blocked on a pipe of 4 KiB (F_SETPIPE_SZ, fork)");
  const std::string path = Write("forums.db", SomeForums(300));
  std::string other = SomeForums(300);
  for (std::size_t at = other.find("Forum "); at != std::string::npos;
       at = other.find("Forum ", at)) {
    other.replace(at, 6, "Other ");
  }
  const std::string replacement = Write("other.db", other);
  const BlockedRun run =
      RunBlocked({kProgram, path}, [&] { std::filesystem::rename(replacement, path); });
  EXPECT_EQ(run.exit_code, 1);
  const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_NE(run.out.find("\r\n102 Forum 101\r\n"), std::string::npos);
  EXPECT_EQ(run.out.find("Other "), std::string::npos);
}

// Every way a file can change between two loads, by name or in place: the
// listing stops after the records of the first load, never mixing in others.
TEST_F(FailureMatrix, AnyChangeBetweenLoadsStopsTheListing) {
  SKIP_UNLESS_POSIX("a run blocked on a pipe of 4 KiB (F_SETPIPE_SZ, fork)");
  std::string other = SomeForums(300);
  for (std::size_t at = other.find("Forum "); at != std::string::npos;
       at = other.find("Forum ", at)) {
    other.replace(at, 6, "Other ");
  }
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& other);
  };
  const Case cases[] = {
      // A new file often gets the inode just freed: only its birth tells.
      {"deleted and made again",
       [](const std::string& path, const std::string& other) {
         std::filesystem::remove(path);
         WriteWholeFile(path, other);
       }},
      // Same file, same size: only the modification time tells.
      {"rewritten in place",
       [](const std::string& path, const std::string& other) {
         const int fd = ::open(path.c_str(), O_WRONLY);
         ASSERT_EQ(::write(fd, other.data(), other.size()), static_cast<ssize_t>(other.size()));
         ::close(fd);
       }},
      // Shorter, but still longer than what was read: the next load would
      // bring records of a file that no longer matches its count.
      {"cut to 150 records",
       [](const std::string& path, const std::string&) {
         std::filesystem::resize_file(path, 150 * kRecordSize);
       }},
      {"a named pipe in its place",
       [](const std::string& path, const std::string&) {
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    const std::string path = Write("forums.db", SomeForums(300));
    const BlockedRun run = RunBlocked({kProgram, path}, [&] { c.change(path, other); });
    EXPECT_EQ(run.exit_code, 1) << c.name;
    const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
    ASSERT_GE(run.out.size(), tail.size()) << c.name;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << c.name;
    EXPECT_NE(run.out.find("\r\n102 Forum 101\r\n"), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("\r\n103 "), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("Other "), std::string::npos) << c.name;
    std::filesystem::remove(path);
  }
}

// The exporter keeps its file open and reads it to the end, so a rewrite at
// the same size would pass unseen but for the check after the last read.
TEST_F(FailureMatrix, TheExporterTellsAFileRewrittenWhileRead) {
  SKIP_UNLESS_POSIX("a run blocked on a pipe of 4 KiB (F_SETPIPE_SZ, fork)");
  const std::string path = Write("forums.db", SomeForums(300));
  const std::string other = SomeForums(300);
  const std::string exporter = VINTRELL_EXPORTER;
  for (const char* format : {"csv", "sql"}) {
    WriteWholeFile(path, SomeForums(300));
    const BlockedRun run = RunBlocked({exporter, "-f", format, path}, [&] {
      const int fd = ::open(path.c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, "X", 1, 200 * kRecordSize + 1), 1);
      ::close(fd);
    });
    EXPECT_EQ(run.exit_code, 2) << format;
  }
}

TEST_F(FailureMatrix, ASparseFileOverTwoGigabytesCountsTrue) {
  const std::string path = dir() + kSeparator + "big.db";
  constexpr std::uint64_t kRecords = 3'500'000;  // 2.24 GB, over 65,535 records
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  std::filesystem::resize_file(path, kRecords * kRecordSize);
  const RunResult result = RunProgram(kProgram, {path, "con", "for=nothing"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kBannerLines + Lowered(path) + ", 3500000 records\r\n" +
                            "forums     : nothing\r\n" + kCondensedTitle);
}

TEST_F(FailureMatrix, AFileThatCannotBeReadIsAProblemOpening) {
  SKIP_UNLESS_POSIX("file modes and another user");
#ifndef _WIN32
  const std::string path = Write("forums.db", SomeForums(1));
  ::chmod(dir().c_str(), 0755);
  ::chmod(path.c_str(), 0);
  const Snapshot before = Take(path);
  RunOptions options;
  if (::geteuid() == 0) {
    // Root reads anything: run as an unprivileged user instead.
    options.run_as_id = 65534;
    if (::access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "no program to run";
    const RunResult probe = RunProgram("/bin/true", {}, options);
    if (probe.exit_code != 0) {
      GTEST_SKIP() << "running as root and cannot drop to an unprivileged user here";
    }
  }
  const RunResult result = RunProgram(kProgram, {path}, options);
  if (result.exit_code == 0 && options.run_as_id >= 0) {
    GTEST_SKIP() << "the unprivileged user can still read the file on this machine";
  }
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBannerLines + Lowered(path) + ", 1 records\r\nforums     : all\r\n\r\n" +
                            "problem opening " + Lowered(path) + "\r\nError #5 Access denied\r\n");
  EXPECT_TRUE(Take(path) == before);
#endif
}

TEST_F(FailureMatrix, LengthBytesOf255RunOnButStayInTheRecord) {
  RecordBytes record{};
  for (std::size_t i = 1; i < kRecordSize; ++i) SetByte(record, i, 'a' + i % 26);
  for (const auto& description : record_layout::kFields) {
    const FieldPlace field = description.place;
    SetByte(record, field.offset, field.size > 1 ? 255 : 1);
  }
  const std::string path = Write("forums.db", FileBytes({record, record}));
  const Snapshot before = Take(path);
  const RunResult result = RunProgram(kProgram, {path});
  ASSERT_EQ(result.exit_code, 0);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = result.out.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    lines.push_back(result.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 8u + 2 * 38);
  // Line 1 of the first report, then its label lines of texts: each value
  // is what the length byte claims, or what is left of the record.
  const std::size_t first = 8;
  EXPECT_EQ(lines[first].size(), 2u + 255);
  struct Expected {
    int line;
    std::size_t offset;
  };
  const Expected texts[] = {{3, 42},   {4, 63},   {5, 68},   {6, 149},  {7, 230},
                            {15, 258}, {16, 309}, {26, 365}, {29, 598}, {32, 450},
                            {34, 399}, {35, 378}, {36, 515}, {37, 502}};
  for (const Expected& text : texts) {
    const std::size_t length = std::min<std::size_t>(255, kRecordSize - text.offset - 1);
    EXPECT_EQ(lines[first + text.line - 1].size(), 22 + length) << "line " << text.line;
    EXPECT_EQ(lines[first + text.line - 1].substr(22),
              std::string(reinterpret_cast<const char*>(record.data()) + text.offset + 1, length))
        << "line " << text.line;
  }
  const RunResult condensed = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(condensed.exit_code, 0);
  EXPECT_TRUE(Take(path) == before);
}

TEST_F(FailureMatrix, EveryByteValueInEveryFlagAndCodeField) {
  std::vector<RecordBytes> records;
  for (int value = 0; value < 256; ++value) {
    RecordBytes record = BuildRecord({{"GoWord", "g"}, {"Service", "CIS"}});
    for (const auto& description : record_layout::kFields) {
      const FieldPlace field = description.place;
      if (field.size == 1) SetByte(record, field.offset, static_cast<std::uint8_t>(value));
    }
    records.push_back(record);
  }
  const std::string path = Write("forums.db", FileBytes(records));
  const RunResult result = RunProgram(kProgram, {path});
  ASSERT_EQ(result.exit_code, 0);
  const char* const prompt[] = {"Never  ", "Always ", "Ask    "};
  const char* const pass[] = {"Never   ", "Always  ", "AfterQS "};
  const char* const purge[] = {"Always   ", "Never    ", "Sessions ", "Days     ", "Manual   "};
  std::size_t at = 0;
  for (int value = 0; value < 256; ++value) {
    const std::string yes_no = value == 0 ? "No " : "Yes";
    const std::string expected_lines[] = {
        "      Rem dupes     : " + yes_no,
        "      Method        : " + std::string(value < 3 ? prompt[value] : "Unknwn "),
        "      Pass1 Active  : " + yes_no,
        "      Reset HMN     : " + std::string(value < 3 ? pass[value] : "Unknown "),
        "      Purge by      : " + std::string(value < 5 ? purge[value] : "Unknown  "),
        "      Purge count   : " +
            std::string(value < 10    ? "  "
                        : value < 100 ? " "
                                      : "") +
            std::to_string(value),
        "      Update libs   : " + yes_no,
    };
    for (const std::string& line : expected_lines) {
      const std::size_t found = result.out.find("\r\n" + line + "\r\n", at);
      ASSERT_NE(found, std::string::npos) << value << ": " << line;
      at = found;
    }
  }
  const RunResult condensed = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(condensed.exit_code, 0);
  EXPECT_NE(condensed.out.find("\r\n  1                      CIS:g          No "),
            std::string::npos);
  EXPECT_NE(condensed.out.find("\r\n256                      CIS:g          Yes"),
            std::string::npos);
}

TEST_F(FailureMatrix, PathsAreShownAsTheyStand) {
  const std::string odd = dir() + kSeparator + "a #1 $x; b";
  std::filesystem::create_directory(odd);
  const std::string path = Write(std::string("a #1 $x; b") + kSeparator + "forums.db", SomeForums(1));
  const Snapshot before = Take(path);
  const std::string shown = Lowered(path);

  const RunResult listed = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.out.substr(kBannerLines.size(), shown.size() + 13), shown + ", 1 records\r\n");

  const RunResult missing = RunProgram(kProgram, {odd + kSeparator + "none.db"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, kBannerLines + "\r\n" + Lowered(odd) + kSeparator + "none.db not found\r\n");

  const RunResult directory = RunProgram(kProgram, {odd});
  EXPECT_EQ(directory.exit_code, 1);
  EXPECT_EQ(directory.out, kBannerLines + Lowered(odd) + ", 0 records\r\nforums     : all\r\n\r\n" +
                               "problem opening " + Lowered(odd) +
                               "\r\nError #5 Access denied\r\n");
  EXPECT_TRUE(Take(path) == before);
}

TEST_F(FailureMatrix, PathsOf255And256Characters) {
  // Nested folders bring the full path to exactly 255 characters.
  std::string folder = dir();
  while (folder.size() + 1 + 100 < 255 - 10) {
    folder += kSeparator + std::string(100, 'd');
    std::filesystem::create_directory(folder);
  }
  const std::string name(255 - folder.size() - 1, 'f');
  const std::string path = folder + kSeparator + name;
  ASSERT_EQ(path.size(), 255u);
  WriteWholeFile(path, SomeForums(1));
  const RunResult fits = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(fits.exit_code, 0);
  EXPECT_EQ(fits.out.substr(kBannerLines.size(), 255 + 13), Lowered(path) + ", 1 records\r\n");

  const RunResult too_long = RunProgram(kProgram, {path + "x", "con"});
  EXPECT_EQ(too_long.exit_code, 1);
  EXPECT_EQ(too_long.out, kBannerLines + "\r\npath too long\r\n");
}

TEST_F(FailureMatrix, AnExactNameWinsOverTheWildcardItHolds) {
  SKIP_UNLESS_POSIX("a file name with \"*\" in it (Windows allows none)");
  Write("FORUMS.DB", SomeForums(2));
  const std::string literal = Write("f*.db", SomeForums(3));
  const RunResult result = RunProgram(kProgram, {literal, "con"});
  EXPECT_EQ(result.exit_code, 0);
  const std::string head = kBannerLines + Lowered(literal) +
                           ", 3 records\r\nforums     : all\r\n" + kCondensedTitle;
  EXPECT_EQ(result.out.substr(0, head.size()), head);
  EXPECT_NE(result.out.find("\r\n  3 Forum 2 "), std::string::npos);
  EXPECT_EQ(result.out.find("changed"), std::string::npos);
}

// Only a regular file has a size to count: anything else that a name may
// be is counted as a folder is, as 0 records, and then refused.
TEST_F(FailureMatrix, StreamsAndDevicesAreRefusedAsFoldersAre) {
  SKIP_UNLESS_POSIX("named pipes, sockets and /dev/null");
  const std::string fifo = dir() + "/fifo.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket_path = dir() + "/socket.db";
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::string& path : {fifo, socket_path, std::string("/dev/null")}) {
    const RunResult result = RunProgram(kProgram, {path, "con"});
    EXPECT_EQ(result.exit_code, 1) << path;
    EXPECT_EQ(result.out, kBannerLines + Lowered(path) + ", 0 records\r\nforums     : all\r\n" +
                              "\r\nproblem opening " + Lowered(path) +
                              "\r\nError #5 Access denied\r\n")
        << path;
  }
  ::close(socket_fd);
}

TEST_F(FailureMatrix, AWildcardIsProbedButNeverOpened) {
  const std::string path = Write("forums.db", SomeForums(2));
  const Snapshot before = Take(path);
  const std::string pattern = Lowered(dir()) + kSeparator + "*.db";
  const RunResult result = RunProgram(kProgram, {dir() + kSeparator + "*.DB", "con"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBannerLines + pattern + ", 2 records\r\nforums     : all\r\n\r\n" +
                            "problem opening " + pattern + "\r\nError #2 File not found\r\n");
  EXPECT_TRUE(Take(path) == before);
}

}  // namespace
}  // namespace vintrell
