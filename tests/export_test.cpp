// vintrell-export end to end: every format read back by a real parser.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"
#include "tests/folder_test.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;
const std::string kCheck = std::string(VINTRELL_SOURCE_DIR) + "/tests/export_check.py";

using Fields = std::map<std::string, std::string>;

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

// Parses `output` of `format` with Python and returns each record's fields.
std::vector<Fields> Parsed(const std::string& dir, const std::string& format,
                           const std::string& output) {
  const std::string path = dir + "/output." + format;
  WriteWholeFile(path, output);
  const RunResult check = RunProgram("/usr/bin/env", {"python3", kCheck, format, path});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  std::vector<Fields> records(1);
  std::size_t at = 0;
  for (std::size_t end; (end = check.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = check.out.substr(at, end - at);
    if (line == "--") {
      records.emplace_back();
      continue;
    }
    const std::size_t equals = line.find('=');
    records.back()[line.substr(0, equals)] = line.substr(equals + 1);
  }
  records.pop_back();
  return records;
}

// Texts that exporters get wrong: quotes, commas, line ends, a backslash,
// control and 8-bit bytes.
RecordBytes Awkward() {
  return BuildRecord({.ForumName = "Quote \"q\", comma",
                      .GoWord = "Awk",
                      .Service = "CIS",
                      .Path = "C:\\OZ\\A,B",
                      .SavFile = std::string("line\r\nbreak\ttab\x01"),
                      .Method = 9,
                      .UserName = "Caf\x82 \xe9t\xe9",
                      .RemDupes = 7,
                      .ReadNew = "\xc4\xc4\xdb",
                      // A quote early, then a long plain tail: a scan that
                      // skips ahead must not skip the quote.
                      .QuickScan = "say \"hi\" and then a long plain tail",
                      .PurgeBy = 3,
                      .PurgeCount = 42});
}

using Export = FolderTest;

TEST_F(Export, EveryFormatRoundTripsThroughARealParser) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path =
      Write("FORUMS.DB", FileBytes({Awkward(), BuildRecord({.ForumName = "Plain"})}));
  for (const std::string format : {"jsonl", "json", "csv"}) {
    const RunResult result = RunProgram(kExporter, {"-f", format, path});
    ASSERT_EQ(result.exit_code, 0) << format << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<Fields> records = Parsed(dir(), format, result.out);
    ASSERT_EQ(records.size(), 2u) << format;
    const Fields& r = records[0];
    EXPECT_EQ(r.at("Record"), Hex("1"));
    EXPECT_EQ(r.at("ForumName"), Hex("Quote \"q\", comma"));
    EXPECT_EQ(r.at("Path"), Hex("C:\\OZ\\A,B"));
    EXPECT_EQ(r.at("SavFile"), Hex(std::string("line\r\nbreak\ttab\x01")));
    EXPECT_EQ(r.at("UserName"), Hex("Caf\u00e9 \u0398t\u0398"));  // cp437: é, Θ
    EXPECT_EQ(r.at("ReadNew"), Hex("\u2500\u2500\u2588"));
    EXPECT_EQ(r.at("QuickScan"), Hex("say \"hi\" and then a long plain tail"));
    EXPECT_EQ(r.at("RemDupes"), Hex("true"));
    EXPECT_EQ(r.at("Pass1Active"), Hex("false"));
    EXPECT_EQ(r.at("PurgeCount"), Hex("42"));
    EXPECT_EQ(r.at("Method"), Hex(format == "csv" ? "Unknown" : "9/Unknown"));
    EXPECT_EQ(r.at("PurgeBy"), Hex(format == "csv" ? "Days" : "3/Days"));
    EXPECT_EQ(r.at("ResetHmn"), Hex(format == "csv" ? "Never" : "0/Never"));
    EXPECT_EQ(r.size(), 33u);  // Record and the 32 interpreted fields
    EXPECT_EQ(records[1].at("Record"), Hex("2"));
  }
}

TEST_F(Export, ArbitraryBytesAndLyingLengthsStillParse) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  std::mt19937 random(1995);
  std::vector<RecordBytes> records(300);
  for (RecordBytes& record : records) {
    for (unsigned char& byte : record) byte = static_cast<unsigned char>(random());
    for (const auto& field : record_layout::kFields) {
      if (field.kind == record_layout::FieldKind::kText) SetByte(record, field.place.offset, 255);
    }
  }
  const std::string path = Write("forums.db", FileBytes(records));
  for (const std::string format : {"jsonl", "json", "csv"}) {
    for (const std::string encoding : {"cp437", "latin1"}) {
      const RunResult result = RunProgram(kExporter, {"-f", format, "-e", encoding, path});
      ASSERT_EQ(result.exit_code, 0) << format;
      EXPECT_EQ(Parsed(dir(), format, result.out).size(), records.size()) << format << encoding;
    }
  }
}

TEST_F(Export, Latin1DecodesEachByteAsItsOwnCodePoint) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write("forums.db", FileBytes({Awkward()}));
  const RunResult result = RunProgram(kExporter, {"--encoding=latin1", path});
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(Parsed(dir(), "jsonl", result.out)[0].at("UserName"), Hex("Caf\u0082 \u00e9t\u00e9"));
}

TEST_F(Export, CsvHasAHeaderAndCrLfRecordEnds) {
  const std::string path = Write("forums.db", FileBytes({BuildRecord({.ForumName = "a"})}));
  const RunResult result = RunProgram(kExporter, {"--format", "csv", path});
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.substr(0, 27), "Record,ForumName,GoWord,Ser");
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  EXPECT_NE(result.out.find("\r\n1,a,,,"), std::string::npos);
}

TEST_F(Export, ForumSelectsGoWordsExactlyWithCaseFolded) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write(
      "forums.db", FileBytes({BuildRecord({.GoWord = "IBMCOM"}), BuildRecord({.GoWord = "BASE"}),
                              BuildRecord({.GoWord = "DBASE"})}));
  const RunResult result =
      RunProgram(kExporter, {"--forum", "dbase", "--forum=ibmcom", "-f", "csv", path});
  ASSERT_EQ(result.exit_code, 0);
  const std::vector<Fields> records = Parsed(dir(), "csv", result.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("Record"), Hex("1"));
  EXPECT_EQ(records[1].at("Record"), Hex("3"));  // numbers count through the file
}

TEST_F(Export, InfoLenientAndTheSizeError) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write("Odd.DB", FileBytes({Awkward(), Awkward()}) + "sixty bytes");
  const std::string real = dir() + "/Odd.DB";

  const RunResult info = RunProgram(kExporter, {"--info", dir() + kSeparator + "odd.db"});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_EQ(info.out, "{\"Path\":\"" + real +
                          "\",\"Size\":1291,\"RecordSize\":640,\"Records\":2,\"LeftOver\":11}\n");
  const RunResult info_csv = RunProgram(kExporter, {"--info", "-f", "csv", path});
  EXPECT_EQ(info_csv.out,
            "Path,Size,RecordSize,Records,LeftOver\r\n" + real + ",1291,640,2,11\r\n");

  const RunResult refused = RunProgram(kExporter, {path});
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "vintrell-export: " + real +
                             ": size 1291 is not a whole number of 640-byte records (11 bytes "
                             "past the last whole record); --lenient exports the whole records\n");

  const RunResult lenient = RunProgram(kExporter, {"--lenient", path});
  EXPECT_EQ(lenient.exit_code, 0);
  EXPECT_EQ(Parsed(dir(), "jsonl", lenient.out).size(), 2u);
  EXPECT_NE(lenient.err.find("warning: size 1291"), std::string::npos);
}

TEST_F(Export, InfoShowsAUtf8PathAsItIsAndAnyOtherAsLatin1) {
  SKIP_UNLESS_POSIX("a name that is not UTF-8 (Windows names are always Unicode)");
#ifndef _WIN32
  for (const std::string folder : {"Jos\xc3\xa9", "Jos\xe9"}) {
    std::filesystem::create_directory(dir() + "/" + folder);
    const std::string path = Write(folder + "/forums.db", FileBytes({Awkward()}));
    const RunResult info = RunProgram(kExporter, {"--info", path});
    ASSERT_EQ(info.exit_code, 0);
    // Either way the folder reads José: passed through, or decoded once.
    const std::string shown = dir() + "/Jos\u00e9/forums.db";
    EXPECT_EQ(Parsed(dir(), "json", "[" + info.out + "]")[0].at("Path"), Hex(shown)) << folder;
  }
#endif
}

TEST_F(Export, StandardInputFromAPipe) {
  SKIP_UNLESS_POSIX("a shell pipeline");
#ifndef _WIN32
  const std::string path = Write("forums.db", FileBytes({Awkward(), Awkward(), Awkward()}));
  const RunResult piped =
      RunProgram("/bin/sh", {"-c", "cat '" + path + "' | '" + kExporter + "' -f json -"});
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(Parsed(dir(), "json", piped.out).size(), 3u);

  const RunResult info =
      RunProgram("/bin/sh", {"-c", "cat '" + path + "' | '" + kExporter + "' --info -"});
  EXPECT_EQ(info.out,
            "{\"Path\":\"-\",\"Size\":1920,\"RecordSize\":640,\"Records\":3,\"LeftOver\":0}\n");

  // A stream shows its size only at its end: the records go out, then the error.
  const RunResult odd = RunProgram(
      "/bin/sh", {"-c", "(cat '" + path + "'; printf x) | '" + kExporter + "' -f csv -"});
  EXPECT_EQ(odd.exit_code, 3);
  EXPECT_EQ(Parsed(dir(), "csv", odd.out).size(), 3u);
  EXPECT_EQ(odd.err,
            "vintrell-export: -: size 1921 is not a whole number of 640-byte records "
            "(1 bytes past the last whole record)\n");
#endif
}

TEST_F(Export, StreamsAreReadToTheirEndWaitingForData) {
  SKIP_UNLESS_POSIX("named pipes, bash and /dev/fd");
#ifndef _WIN32
  const std::string path = Write("forums.db", FileBytes({Awkward(), Awkward(), Awkward()}));
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string script;
    std::size_t records;
  };
  const Case cases[] = {
      // A named pipe whose writer comes later.
      {"(sleep 1; cat '" + path + "' > '" + fifo + "') & '" + kExporter + "' -f csv '" + fifo + "'",
       3},
      // A stream that pauses half way, named as /dev/fd/N.
      {"'" + kExporter + "' -f csv <(cat '" + path + "'; sleep 1; cat '" + path + "')", 6},
      // Standard input left non-blocking by whoever opened it.
      {"(sleep 1; cat '" + path +
           "') | python3 -c 'import os,sys; os.set_blocking(0, False); "
           "os.execv(sys.argv[1], sys.argv[1:])' '" +
           kExporter + "' -f csv -",
       3},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram("/bin/bash", {"-c", c.script});
    EXPECT_EQ(result.exit_code, 0) << c.script << "\n" << result.err;
    EXPECT_EQ(Parsed(dir(), "csv", result.out).size(), c.records) << c.script;
  }
#endif
}

TEST_F(Export, AFileIsReadToTheSizeItHadWhenOpened) {
  SKIP_UNLESS_POSIX("bash, fork and a pipe of 4 KiB");
#ifndef _WIN32
  // Appending the export to the file it reads: the records that were there,
  // once, and an end.
  const std::string path = Write("forums.db", FileBytes(std::vector<RecordBytes>(400, Awkward())));
  const RunResult grown = RunProgram("/bin/bash", {"-c", "timeout 60 '" + kExporter + "' -f csv '" +
                                                             path + "' >> '" + path + "'"});
  EXPECT_EQ(grown.exit_code, 0) << grown.err;
  const std::string appended = ReadWholeFile(path).substr(400 * kRecordSize);
  EXPECT_EQ(Parsed(dir(), "csv", appended).size(), 400u);

  // A file cut short while it is read: an error, not a short export.
  const std::string cut = Write("cut.db", FileBytes(std::vector<RecordBytes>(3000, Awkward())));
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
  const pid_t child = ::fork();
  const std::string errors = dir() + "/errors.txt";
  if (child == 0) {
    ::dup2(pipe_fds[1], 1);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::execl(kExporter.c_str(), kExporter.c_str(), cut.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::filesystem::resize_file(cut, 200 * kRecordSize);
  std::string out;
  char buffer[65536];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadWholeFile(errors), "vintrell-export: " + cut + ": changed while being read\n");
  EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 3000);
#endif
}

TEST_F(Export, ExitCodesAndMessages) {
  const std::string path = Write("forums.db", FileBytes({Awkward()}));
  std::filesystem::create_directory(dir() + "/adir");
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string first_error_line;
  };
  const Case cases[] = {
      {{}, 1, "vintrell-export: missing FILE"},
      {{"--bogus", path}, 1, "vintrell-export: unknown option '--bogus'"},
      {{"-f", "xml", path}, 1, "vintrell-export: unknown format 'xml' (jsonl, json or csv)"},
      {{"-e"}, 1, "vintrell-export: option '-e' needs a value"},
      {{"--info=yes", path}, 1, "vintrell-export: option '--info' takes no value"},
      {{path, path}, 1, "vintrell-export: more than one FILE given"},
      {{dir() + kSeparator + "missing.db"}, 2,
       "vintrell-export: " + dir() + kSeparator + "missing.db: File not found"},
      {{dir() + kSeparator + "nodir" + kSeparator + "x.db"}, 2,
       "vintrell-export: " + dir() + kSeparator + "nodir" + kSeparator + "x.db: Path not found"},
      {{dir() + kSeparator + "adir"}, 2, "vintrell-export: " + dir() + kSeparator + "adir: Access denied"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.first_error_line;
    EXPECT_EQ(result.out, "") << c.first_error_line;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_error_line);
  }
#ifndef _WIN32
  // (Windows has no full device: windows_test.cpp fails its writes instead.)
  const RunResult full = RunProgram(kExporter, {path}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.exit_code, 4);
  EXPECT_EQ(full.err, "vintrell-export: standard output: Disk write error\n");
#endif

  for (const std::string flag : {"--help", "-h", "--version"}) {
    const RunResult result = RunProgram(kExporter, {flag});
    EXPECT_EQ(result.exit_code, 0) << flag;
    EXPECT_NE(result.out.find("vintrell-export"), std::string::npos) << flag;
  }
}

TEST_F(Export, APipeClosedEarlyEndsQuietlyAndTheInputIsUntouched) {
  SKIP_UNLESS_POSIX("a bash pipeline and SIGPIPE (windows_test.cpp closes a pipe on Windows)");
#ifndef _WIN32
  std::vector<RecordBytes> records(5000, Awkward());
  const std::string path = Write("forums.db", FileBytes(records));
  struct stat before {};
  ::stat(path.c_str(), &before);
  const RunResult result =
      RunProgram("/bin/bash", {"-c", "timeout 60 '" + kExporter + "' '" + path +
                                         "' | head -1 >/dev/null; echo \"${PIPESTATUS[0]}\""});
  EXPECT_EQ(result.out, "141\n");  // SIGPIPE, not a hang (124) or an error
  EXPECT_EQ(result.err, "");
  struct stat after {};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadWholeFile(path), FileBytes(records));
#endif
}

}  // namespace
}  // namespace vintrell
