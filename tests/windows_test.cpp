// The Windows programs end to end, on what only Windows does: output
// through WriteFile to a pipe its reader closes or to a handle that refuses
// writes, parameters from the wide command line in the OEM code page, wide
// names, and the volume and file index check of each load. Built and run
// only for Windows (under wine in CI).
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"

namespace vintrell {
namespace {

const std::string kProgram = VINTRELL_PROGRAM;
const std::string kExporter = VINTRELL_EXPORTER;

struct PipedRun {
  int exit_code = -1;
  std::string out;  // what was read before the pipe was closed, or all
  std::string err;
};

// Runs `program` with its standard output on a pipe of 4 KiB; once
// `keep_bytes` bytes have been read, `meanwhile` runs, and then the pipe is
// drained to its end (`close_early`: closed instead).
template <typename Meanwhile>
PipedRun RunPiped(const std::string& program, const std::vector<std::string>& arguments,
                  std::size_t keep_bytes, bool close_early, Meanwhile meanwhile) {
  PipedRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 4096)) return run;
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const std::wstring err_path = TemporaryFileName(L"verr");
  HANDLE err = InheritedOutputFile(err_path);
  std::wstring command_line = CommandLineOf(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = write_end;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring wide_program = WideOfUtf8(program);
  const BOOL started = ::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr,
                                        nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  ::CloseHandle(write_end);
  ::CloseHandle(err);
  if (!started) {
    ::CloseHandle(read_end);
    return run;
  }
  char buffer[65536];
  DWORD got = 0;
  while (run.out.size() < keep_bytes &&
         ::ReadFile(read_end, buffer,
                    static_cast<DWORD>(std::min(sizeof buffer, keep_bytes - run.out.size())), &got,
                    nullptr) &&
         got > 0) {
    run.out.append(buffer, got);
  }
  // Let the program block on the full pipe.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  meanwhile();
  if (!close_early) {
    while (::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      run.out.append(buffer, got);
    }
  }
  ::CloseHandle(read_end);
  if (::WaitForSingleObject(process.hProcess, 60'000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 255);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  run.exit_code = static_cast<int>(code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  run.err = ReadWholeWideFile(err_path);
  ::DeleteFileW(err_path.c_str());
  return run;
}

using WindowsEndToEnd = FolderTest;

TEST_F(WindowsEndToEnd, APipeClosedByItsReaderEndsQuietlyWith101) {
  const std::string path = Write("forums.db", SomeForums(3000));
  for (const std::string& program : {kProgram, kExporter}) {
    const PipedRun run = RunPiped(program, {path}, 1, /*close_early=*/true, [] {});
    EXPECT_EQ(run.exit_code, 101) << program;
    EXPECT_EQ(run.err, "") << program;
  }
}

TEST_F(WindowsEndToEnd, AFailedWriteIsRunTimeError101WithItsReport) {
  const std::string path = Write("forums.db", SomeForums(3));
  // A standard output that takes no writes: a file opened for reading only.
  const std::string refusing = Write("refusing.txt", "");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_only = ::CreateFileW(WideOfUtf8(refusing).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(read_only, INVALID_HANDLE_VALUE);
  struct Case {
    std::string program;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {kProgram, 101, "vintrell: run-time error 101: Disk write error\n"},
      {kExporter, 4, "vintrell-export: standard output: Disk write error\n"},
  };
  for (const Case& c : cases) {
    const std::wstring err_path = TemporaryFileName(L"verr");
    HANDLE err = InheritedOutputFile(err_path);
    std::wstring command_line =
        QuotedArgument(WideOfUtf8(c.program)) + L" " + QuotedArgument(WideOfUtf8(path));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = read_only;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring wide_program = WideOfUtf8(c.program);
    ASSERT_TRUE(::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr, nullptr,
                                 TRUE, 0, nullptr, nullptr, &startup, &process));
    ::CloseHandle(err);
    ::WaitForSingleObject(process.hProcess, 60'000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(static_cast<int>(code), c.exit_code) << c.program;
    EXPECT_EQ(ReadWholeWideFile(err_path), c.err) << c.program;
    ::DeleteFileW(err_path.c_str());
  }
  ::CloseHandle(read_only);
}

TEST_F(WindowsEndToEnd, AFileReplacedWhileListedIsNotMixedIn) {
  const std::string path = Write("forums.db", SomeForums(300));
  std::string other = SomeForums(300);
  for (std::size_t at = other.find("Forum "); at != std::string::npos;
       at = other.find("Forum ", at)) {
    other.replace(at, 6, "Other ");
  }
  const std::string replacement = Write("other.db", other);
  const PipedRun run = RunPiped(kProgram, {path}, 4096, /*close_early=*/false, [&] {
    EXPECT_TRUE(::MoveFileExW(WideOfUtf8(replacement).c_str(), WideOfUtf8(path).c_str(),
                              MOVEFILE_REPLACE_EXISTING));
  });
  EXPECT_EQ(run.exit_code, 1);
  const std::string tail = "\r\n" + Lowered(path) + " changed while being read\r\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(run.out.find("Other "), std::string::npos);
}

TEST_F(WindowsEndToEnd, TheForumListIsComparedInTheOemCodePage) {
  if (::GetOEMCP() != 437) GTEST_SKIP() << "the check is written for OEM code page 437";
  // "CAFÉ" as DOS stored it: 0x90 is É in code page 437, 0x82 é.
  const std::string path =
      Write("forums.db", FileBytes({BuildRecord({{"ForumName", "Cafe"}, {"GoWord", "CAF\x82"}}),
                                    BuildRecord({{"ForumName", "Plain"}, {"GoWord", "CAFE"}})}));
  const RunResult result = RunProgram(kProgram, {path, "con", "for=caf\xC3\xA9"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("forums     : caf\x82\r\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  1 Cafe "), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Plain"), std::string::npos) << result.out;
}

TEST_F(WindowsEndToEnd, WideNamesOpenAndShowInTheOemCodePage) {
  // A folder named with a Greek omega, which no OEM code page of Europe has.
  const std::string folder = dir() + kSeparator + "\xCF\x89-Jos\xC3\xA9";
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder)));
  const std::string path = folder + kSeparator + "FORUMS.DB";
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << SomeForums(2);
  const RunResult listed = RunProgram(kProgram, {folder + kSeparator + "forums.db", "con"});
  EXPECT_EQ(listed.exit_code, 0) << listed.out;
  EXPECT_NE(listed.out.find("forums.db, 2 records\r\n"), std::string::npos) << listed.out;
  if (::GetOEMCP() == 437) {
    EXPECT_NE(listed.out.find("-jos\x82\\forums.db, 2 records"), std::string::npos) << listed.out;
  }
  // The exporter's paths are UTF-8, from the wide name.
  const RunResult info = RunProgram(kExporter, {"--info", path});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("\xCF\x89-Jos\xC3\xA9"), std::string::npos) << info.out;
  const RunResult missing = RunProgram(kExporter, {folder + kSeparator + "none.db"});
  EXPECT_EQ(missing.err,
            "vintrell-export: " + folder + kSeparator + "none.db: File not found\n");
}

TEST_F(WindowsEndToEnd, TheExporterReadsStandardInputInBinary) {
  // Bytes a text-mode read would change: CR LF pairs, a lone LF and ^Z.
  RecordBytes record = BuildRecord({{"ForumName", "Bytes"}, {"GoWord", "B"}});
  record[40] = '\r';
  record[41] = '\n';
  record[42] = '\n';
  record[43] = '\x1a';
  const std::string path = Write("forums.db", FileBytes({record, record, record}));
  const RunResult info = RunProgram(kExporter, {"--info", "-"}, {.stdin_path = path});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.out,
            "{\"Path\":\"-\",\"Size\":1920,\"RecordSize\":640,\"Records\":3,\"LeftOver\":0}\n");
}

TEST_F(WindowsEndToEnd, DriveLettersAndUncNamesExpand) {
  const std::string path = Write("forums.db", SomeForums(1));
  // The same file by a drive-relative name: the drive's root, then the rest.
  const std::string rooted = path.substr(2);  // "\users\...\forums.db"
  const RunResult result = RunProgram(kProgram, {rooted, "con"}, {.working_directory = dir()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find(Lowered(path) + ", 1 records\r\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace vintrell
