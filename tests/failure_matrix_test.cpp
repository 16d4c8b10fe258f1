// What the program does when its output, its input or its parameters go
// wrong: the exact output and exit code, no hang, and a forum file that is
// never changed.
#ifndef _WIN32
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/full_report.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "tests/record_builder.h"
#include "version.h"

namespace vintrell {
namespace {

const std::string kProgram = VINTRELL_PROGRAM;
const std::string kExporter = VINTRELL_EXPORTER;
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

// Every standard output that takes no writes: the lister stops with
// run-time error 101, the exporter with 4, each saying so on standard error.
TEST_F(FailureMatrix, BrokenStandardOutput) {
  const std::string path = Write("forums.db", SomeForums(3));
  const Snapshot before = Take(path);
  const std::string refusing = Write("refusing.txt", "");
  struct Output {
    const char* name;
    RunOptions options;
    bool posix_only;
  };
  const Output outputs[] = {
      // (Windows has no full device.)
      {"a full device", {.stdout_path = "/dev/full"}, true},
      {"a file opened for reading only",
       {.stdout_path = refusing, .stdout_read_only = true},
       false},
      // With descriptor 1 closed, the forum file would be the next file
      // opened there: the program must stop before it opens anything.
      {"closed", {.stdout_path = "-"}, false},
  };
  struct Program {
    std::string path;
    int exit_code;
    std::string err;
  };
  const Program programs[] = {
      {kProgram, 101, "vintrell: run-time error 101: Disk write error\n"},
      {kExporter, 4, "vintrell-export: standard output: Disk write error\n"},
  };
  for (const Output& output : outputs) {
    if (output.posix_only && !kPosixHost) continue;
    for (const Program& program : programs) {
      const RunResult result = RunProgram(program.path, {path}, output.options);
      EXPECT_EQ(result.exit_code, program.exit_code) << program.path << ", " << output.name;
      EXPECT_EQ(result.err, program.err) << program.path << ", " << output.name;
    }
  }
  EXPECT_TRUE(Take(path) == before);
}

// A stream the parent closed stays closed to the program: nothing it opens
// (the input duplicated, the forum file) takes its place, so no output or
// warning lands in a file, and the write failure is reported as ever.
TEST_F(FailureMatrix, AClosedStandardStreamIsNeverAFileOfTheProgram) {
  SKIP_UNLESS_POSIX("a shell that closes descriptors (>&-)");
  const std::string path = Write("in.db", SomeForums(30));
  const Snapshot before = Take(path);
  struct Case {
    std::string command;
    int exit_code;
    std::string err;
  };
  const std::string in = " - <>'" + path + "'";
  const Case cases[] = {
      {"'" + kExporter + "' -f csv" + in + " >&-", 4,
       "vintrell-export: standard output: Disk write error\n"},
      {"'" + kExporter + "' -f csv --forum NOSUCH" + in + " >/dev/null 2>&-", 0, ""},
      {"'" + kExporter + "' -f csv" + in + " >&- 2>&-", 4, ""},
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
  const std::string out = dir() + "/out.txt";
  struct Case {
    std::string program;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"'" + kProgram + "'", 101, "vintrell: run-time error 101: Disk write error\n"},
      {"'" + kExporter + "' -f csv", 4, "vintrell-export: standard output: Disk write error\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(
        "/bin/bash", {"-c", "ulimit -f 100; exec " + c.program + " '" + path + "' >'" + out + "'"});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.program;
    EXPECT_EQ(result.err, c.err) << c.program;
  }
}

// A reader that closes the pipe early ends either program quietly, as
// filters end: by SIGPIPE on POSIX, with 101 on Windows (where a named pipe
// disconnected by its server does too: windows_test.cpp).
TEST_F(FailureMatrix, APipeClosedEarlyEndsQuietly) {
  const std::string path = Write("forums.db", SomeForums(3000));
  const Snapshot before = Take(path);
  for (const std::string& program : {kProgram, kExporter}) {
    const BlockedRun run = RunBlocked(program, {path}, [] {}, {.end = ReaderEnd::kClose});
    EXPECT_TRUE(run.blocked) << program;
#ifdef _WIN32
    EXPECT_EQ(run.exit_code, 101) << program;
#else
    EXPECT_EQ(run.signal, SIGPIPE) << program;
#endif
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.out.size(), kBlockedPipeBytes) << program;
  }
  EXPECT_TRUE(Take(path) == before);
}

// With SIGPIPE ignored by the parent (a shell's trap '' PIPE), a pipe closed
// early still ends either program quietly: with 101, as on Windows, and no
// message of a failed write.
TEST_F(FailureMatrix, APipeClosedEarlyEndsQuietlyWithSigpipeIgnored) {
  SKIP_UNLESS_POSIX("a bash pipeline with SIGPIPE ignored");
  const std::string path = Write("forums.db", SomeForums(3000));
  for (const std::string& program : {kProgram, kExporter}) {
    const RunResult result =
        RunProgram("/bin/bash", {"-c", "trap '' PIPE; '" + program + "' '" + path +
                                           "' | head -c 1 >/dev/null; echo \"${PIPESTATUS[0]}\""});
    EXPECT_EQ(result.out, "101\n") << program;
    EXPECT_EQ(result.err, "") << program;
  }
}

// A full pipe that the parent left non-blocking has not failed: both
// programs wait for their reader and write everything.
TEST_F(FailureMatrix, ANonBlockingOutputThatFillsIsWaitedFor) {
  SKIP_UNLESS_POSIX("a pipe left non-blocking (O_NONBLOCK)");
  const std::string path = Write("forums.db", SomeForums(300));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{path}, {"-f", "csv", path}}) {
    const std::string& program = arguments.size() == 1 ? kProgram : kExporter;
    const RunResult whole = RunProgram(program, arguments);
    const BlockedRun run = RunBlocked(program, arguments, [] {}, {.non_blocking_output = true});
    EXPECT_TRUE(run.blocked) << program;
    EXPECT_EQ(run.exit_code, 0) << program;
    EXPECT_EQ(run.out.size(), whole.out.size()) << program;
    EXPECT_TRUE(run.out == whole.out) << program;
  }
}

// Every way a file can change between two loads, by name or in place: the
// listing stops after the records of the first load, never mixing in others
// and never looping.
TEST_F(FailureMatrix, AnyChangeBetweenLoadsStopsTheListing) {
  // Another file of the same size, every forum of it named "Other".
  std::string other = SomeForums(300);
  for (std::size_t at = other.find("Forum "); at != std::string::npos;
       at = other.find("Forum ", at)) {
    other.replace(at, 6, "Other ");
  }
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& other);
  };
  std::vector<Case> cases = {
      {"renamed over",
       [](const std::string& path, const std::string& other) {
         const std::string replacement = path + ".new";
         WriteWholeFile(replacement, other);
         std::filesystem::rename(replacement, path);
       }},
      // A new file often gets the inode just freed: only its birth tells.
      {"deleted and made again",
       [](const std::string& path, const std::string& other) {
         std::filesystem::remove(path);
         WriteWholeFile(path, other);
       }},
      // Same file, same size: only the modification time tells.
      {"rewritten in place",
       [](const std::string& path, const std::string& other) {
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.write(other.data(), static_cast<std::streamsize>(other.size()));
         file.close();
         ASSERT_FALSE(file.fail());
       }},
      // Longer: the count no longer says the file's records.
      {"grown by 100 records",
       [](const std::string& path, const std::string&) {
         std::ofstream file(path, std::ios::binary | std::ios::app);
         const std::string more = SomeForums(100);
         file.write(more.data(), static_cast<std::streamsize>(more.size()));
         file.close();
         ASSERT_FALSE(file.fail());
       }},
      // Shorter, but still longer than what was read: the next load would
      // bring records of a file that no longer matches its count.
      {"cut to 150 records",
       [](const std::string& path, const std::string&) {
         std::filesystem::resize_file(path, 150 * kRecordSize);
       }},
      // Cut to just what was read: the next load finds nothing, which must
      // not be taken for a file to read again.
      {"cut to the 102 records read",
       [](const std::string& path, const std::string&) {
         std::filesystem::resize_file(path, 102 * kRecordSize);
       }},
  };
#ifndef _WIN32
  cases.push_back({"a named pipe in its place", [](const std::string& path, const std::string&) {
                     std::filesystem::remove(path);
                     ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                   }});
#endif
  for (const Case& c : cases) {
    const std::string path = Write("forums.db", SomeForums(300));
    const BlockedRun run = RunBlocked(kProgram, {path}, [&] { c.change(path, other); });
    EXPECT_TRUE(run.blocked) << c.name;
    EXPECT_EQ(run.exit_code, 1) << c.name;
    const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
    ASSERT_GE(run.out.size(), tail.size()) << c.name;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << c.name;
    // All of the first load, nothing after it, none of the other file.
    EXPECT_NE(run.out.find("\r\n102 Forum 101\r\n"), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("\r\n103 "), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("Other "), std::string::npos) << c.name;
    std::filesystem::remove(path);
  }
}

// The exporter keeps its file open and reads it to the end, so a rewrite at
// the same size would pass unseen but for the check after the last read.
TEST_F(FailureMatrix, TheExporterTellsAFileRewrittenWhileRead) {
  const std::string path = Write("forums.db", SomeForums(300));
  for (const char* format : {"csv", "sql"}) {
    WriteWholeFile(path, SomeForums(300));
    const BlockedRun run = RunBlocked(kExporter, {"-f", format, path}, [&] {
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(200 * kRecordSize + 1);
      file.write("X", 1);
      file.close();
      ASSERT_FALSE(file.fail());
    });
    EXPECT_TRUE(run.blocked) << format;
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
  // The banner, count, forums and header lines, then two reports.
  const std::size_t first = 8;
  ASSERT_EQ(lines.size(), first + 2 * full_report::kLineCount);
  // Line 1 of the first report, then its label lines of texts: each value
  // is what the length byte claims, or what is left of the record.
  EXPECT_EQ(lines[first].size(), 2u + 255);
  std::size_t texts = 0;
  for (const auto& description : record_layout::kFields) {
    if (description.kind != record_layout::FieldKind::kText) continue;
    const std::size_t line = full_report::LineOf(description.name);
    if (line == 0) continue;  // the forum name, on the number line
    ++texts;
    const std::size_t offset = description.place.offset;
    const std::size_t length = std::min<std::size_t>(255, kRecordSize - offset - 1);
    EXPECT_EQ(lines[first + line - 1].size(), 22 + length) << description.name;
    EXPECT_EQ(lines[first + line - 1].substr(22),
              std::string(reinterpret_cast<const char*>(record.data()) + offset + 1, length))
        << description.name;
  }
  EXPECT_GT(texts, 0u);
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
  const std::string path =
      Write(std::string("a #1 $x; b") + kSeparator + "forums.db", SomeForums(1));
  const Snapshot before = Take(path);
  const std::string shown = Lowered(path);

  const RunResult listed = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.out.substr(kBannerLines.size(), shown.size() + 13), shown + ", 1 records\r\n");

  const RunResult missing = RunProgram(kProgram, {odd + kSeparator + "none.db"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out,
            kBannerLines + "\r\n" + Lowered(odd) + kSeparator + "none.db not found\r\n");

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
  const std::string head =
      kBannerLines + Lowered(literal) + ", 3 records\r\nforums     : all\r\n" + kCondensedTitle;
  EXPECT_EQ(result.out.substr(0, head.size()), head);
  EXPECT_NE(result.out.find("\r\n  3 Forum 2 "), std::string::npos);
  EXPECT_EQ(result.out.find("changed"), std::string::npos);
}

// Only a regular file has a size to count: anything else that a name may
// be is counted as a folder is, as 0 records, and then refused.
TEST_F(FailureMatrix, StreamsAndDevicesAreRefusedAsFoldersAre) {
  SKIP_UNLESS_POSIX("named pipes, sockets and /dev/null");
#ifndef _WIN32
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
#endif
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
