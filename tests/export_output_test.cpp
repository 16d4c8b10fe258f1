// vintrell-export -o FILE: the export appears in FILE only when it is whole;
// until then an existing FILE keeps its bytes, and a failure leaves nothing
// beside it. FILE is reached as the shell's > reaches it.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_preloading.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#ifndef _WIN32
#include "tests/posix_exec.h"
#endif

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
  EXPECT_EQ(NamesIn(dir()),
            (std::set<std::string>{"FORUMS.DB", "out.csv", "out.json", "out.jsonl", "out.sql"}));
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
      {"the disk is full",
       {"-f", "sql", "-o", kept, whole},
       Failing("write:1:28"),
       4,
       dir() + kSeparator + "kept.sql: Disk write error"},
      {"the rename fails",
       {"-f", "sql", "-o", kept, whole},
       Failing("rename:1:13"),
       4,
       dir() + kSeparator + "kept.sql: Access denied"},
      {"a new file, size not whole",
       {"-o", dir() + kSeparator + "new.json", ragged},
       {},
       3,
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
  const RunResult piped = RunProgram(kExporter, {"-o", input, "-"}, {.stdin_path = input});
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

#ifdef _WIN32
// Windows keeps a read-only file from being replaced, as its own programs
// do: refused, not renamed over.
TEST_F(ExportOutput, AReadOnlyTargetIsRefusedOnWindows) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string target = Write("kept.json", "old\n");
  std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const RunResult run = RunProgram(kExporter, {"-o", target, input});
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find(target + ": is read-only"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile(target), "old\n");
  std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}
#endif

#ifndef _WIN32
// Runs the exporter as the unprivileged user, or says why it cannot.
std::string CannotRunUnprivileged() {
  if (::geteuid() != 0) return "not running as root: no other user to become";
  if (RunProgram("/bin/true", {}, {.run_as_id = 65534}).exit_code != 0) {
    return "cannot become an unprivileged user here";
  }
  return "";
}

// A file its owner may not write is replaced as any other, in every
// format, and stays read-only: also where a library opens the file made
// beside it by name.
TEST_F(ExportOutput, AReadOnlyTargetIsReplacedInEveryFormatElsewhere) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  ::chmod(input.c_str(), 0644);
  RunOptions as;
  if (::geteuid() == 0) {
    // Root writes anything: the files are another user's, run as that user.
    const std::string why = CannotRunUnprivileged();
    if (!why.empty()) GTEST_SKIP() << why;
    ::chmod(dir().c_str(), 0777);
    as.run_as_id = 65534;
  }
  std::vector<std::string> formats = {"json", "csv"};
#ifdef VINTRELL_HAVE_XLSX
  formats.push_back("xlsx");
#endif
  for (const std::string& format : formats) {
    const std::string target = Write("kept." + format, "old\n");
    if (as.run_as_id >= 0) {
      ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    ::chmod(target.c_str(), 0444);
    const RunResult run = RunProgram(kExporter, {"-f", format, "-o", target, input}, as);
    EXPECT_EQ(run.exit_code, 0) << format << ": " << run.err;
    EXPECT_NE(ReadWholeFile(target), "old\n") << format;
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0444))
        << format;
  }
  for (const std::string& name : NamesIn(dir())) {
    EXPECT_FALSE(name.starts_with(".vintrell-")) << name;
  }
}

bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }

// Names of files the exporter left beside its targets.
std::vector<std::string> PartialFilesIn(const std::string& folder) {
  std::vector<std::string> partial;
  for (const std::string& name : NamesIn(folder)) {
    if (name.starts_with(".vintrell-")) partial.push_back(name);
  }
  return partial;
}

TEST_F(ExportOutput, ALinkIsWrittenThroughAsTheShellWritesThroughIt) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  std::filesystem::create_directory(dir() + "/far");
  for (const std::string format : {"jsonl", "json", "csv", "sql"}) {
    const std::string expected = RunProgram(kExporter, {"-f", format, input}).out;
    // A link to a file (relative to the link's folder), and one that leads
    // nowhere yet: each makes or replaces the file it leads to.
    const std::string real = "far/real." + format;
    const std::string made = "far/made." + format;
    WriteWholeFile(dir() + "/" + real, "old\n");
    std::filesystem::create_symlink(real, dir() + "/link." + format);
    std::filesystem::create_symlink(made, dir() + "/dangling." + format);
    for (const std::string link : {"/link.", "/dangling."}) {
      const RunResult run =
          RunProgram(kExporter, {"-f", format, "-o", dir() + link + format, input});
      EXPECT_EQ(run.exit_code, 0) << format << link << run.err;
      EXPECT_TRUE(IsLink(dir() + link + format)) << format << link;
    }
    EXPECT_EQ(ReadWholeFile(dir() + "/" + real), expected) << format;
    EXPECT_EQ(ReadWholeFile(dir() + "/" + made), expected) << format;
  }
  // The formats a library writes, where the build has them.
  std::vector<std::pair<std::string, std::string>> libraries;  // format, first bytes
#ifdef VINTRELL_HAVE_SQLITE
  libraries.emplace_back("sqlite", "SQLite format 3");
#endif
#ifdef VINTRELL_HAVE_XLSX
  libraries.emplace_back("xlsx", "PK");
#endif
  for (const auto& [format, magic] : libraries) {
    std::filesystem::create_symlink("far/made." + format, dir() + "/dangling." + format);
    const RunResult run =
        RunProgram(kExporter, {"-f", format, "-o", dir() + "/dangling." + format, input});
    EXPECT_EQ(run.exit_code, 0) << format << run.err;
    EXPECT_TRUE(IsLink(dir() + "/dangling." + format)) << format;
    EXPECT_TRUE(ReadWholeFile(dir() + "/far/made." + format).starts_with(magic)) << format;
  }
  EXPECT_EQ(PartialFilesIn(dir()), std::vector<std::string>{});
  EXPECT_EQ(PartialFilesIn(dir() + "/far"), std::vector<std::string>{});
}

TEST_F(ExportOutput, OnlyARegularFileIsReplacedHoweverItIsReached) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  // A socket, a link to it, and a link to this process's standard output.
  const std::string socket_path = dir() + "/app.sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.size() >= sizeof address.sun_path) {
    GTEST_SKIP() << "the temporary folder is too deep for a socket's name: " << socket_path;
  }
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(socket_path, dir() + "/to-socket");
  std::filesystem::create_symlink("/proc/self/fd/1", dir() + "/mystdout");
  for (const std::string name : {"/app.sock", "/to-socket", "/mystdout"}) {
    // Standard output a pipe, as in a pipeline.
    const RunResult run =
        RunProgram("/bin/bash", {"-c", "set -o pipefail; '" + kExporter + "' -o '" + dir() + name +
                                           "' '" + input + "' | cat"});
    EXPECT_EQ(run.exit_code, 4) << name << ": " << run.err;
    EXPECT_NE(run.err.find(dir() + name + ": is not a regular file"), std::string::npos)
        << name << ": " << run.err;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(PartialFilesIn(dir()), std::vector<std::string>{}) << name;
  }
  EXPECT_TRUE(std::filesystem::is_socket(socket_path));
  EXPECT_TRUE(IsLink(dir() + "/to-socket"));
  EXPECT_TRUE(IsLink(dir() + "/mystdout"));
  ::close(listener);
}

TEST_F(ExportOutput, DotDotAndATrailingSeparatorMeanWhatTheSystemMakesOfThem) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  std::filesystem::create_directories(dir() + "/far/deep");
  std::filesystem::create_directory_symlink(dir() + "/far/deep", dir() + "/link");
  const RunResult through =
      RunProgram(kExporter, {"-o", "link/../out.json", input}, {.working_directory = dir()});
  EXPECT_EQ(through.exit_code, 0) << through.err;
  EXPECT_TRUE(std::filesystem::exists(dir() + "/far/out.json"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/out.json"));
  const std::string kept = Write("kept.json", "old\n");
  struct Case {
    std::string target;
    std::string message;
  };
  const Case cases[] = {
      {"nodir/../y.json", dir() + "/nodir/../y.json: Path not found"},
      {"x.json/", dir() + "/x.json/: Path not found"},
      {"kept.json/", dir() + "/kept.json/: Path not found"},
  };
  for (const Case& c : cases) {
    const RunResult run =
        RunProgram(kExporter, {"-o", c.target, input}, {.working_directory = dir()});
    EXPECT_EQ(run.exit_code, 4) << c.target << ": " << run.err;
    EXPECT_EQ(run.err, "vintrell-export: " + c.message + "\n") << c.target;
  }
  EXPECT_FALSE(std::filesystem::exists(dir() + "/y.json"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/x.json"));
  EXPECT_EQ(ReadWholeFile(kept), "old\n");
}

TEST_F(ExportOutput, ATargetNameNearTheLimitIsWritten) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string target = dir() + "/" + std::string(245, 'n') + ".json";
  const RunResult run = RunProgram(kExporter, {"-o", target, input});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(target), RunProgram(kExporter, {input}).out);
}

// The export is held on its input, a named pipe the test writes, with the
// file beside the target made; each ending signal then removes that file
// and ends the program as the signal does.
TEST_F(ExportOutput, AnEndingSignalRemovesThePartialFile) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string target = dir() + "/out.json";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ExecProgram(kExporter, {"-o", target, fifo});
    }
    ASSERT_GT(child, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // held open: the export waits on it
    ASSERT_GE(writer, 0);
    // The partial file appears once the export has begun; the bound only
    // ends a test that would otherwise wait for ever.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PartialFilesIn(dir()).empty() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(PartialFilesIn(dir()).size(), 1u) << strsignal(signal_number);
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << strsignal(signal_number) << ": status " << status;
    EXPECT_EQ(PartialFilesIn(dir()), std::vector<std::string>{}) << strsignal(signal_number);
    EXPECT_FALSE(std::filesystem::exists(target)) << strsignal(signal_number);
  }
}

TEST_F(ExportOutput, AFolderThatRefusesANewFileIsNamed) {
  const std::string why = CannotRunUnprivileged();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string folder = dir() + "/shut";
  std::filesystem::create_directory(folder);
  ::chmod(dir().c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  ::chmod(input.c_str(), 0644);
  const std::string target = folder + "/open.json";
  WriteWholeFile(target, "old\n");
  ::chmod(target.c_str(), 0666);
  const RunResult run = RunProgram(kExporter, {"-o", target, input}, {.run_as_id = 65534});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err, "vintrell-export: " + target + ": cannot make a file in the folder " + folder +
                         " (Access denied; > writes into the file in place)\n");
  EXPECT_EQ(ReadWholeFile(target), "old\n");
}

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
  return got < 0 ? std::string("(none)") : value.substr(0, static_cast<std::size_t>(got));
}

// An access ACL: the owner rw, user 4321 rw, the group r, the mask rw,
// others nothing (as the kernel stores system.posix_acl_access).
std::string AccessAcl() {
  std::string acl;
  const auto add32 = [&acl](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    add32(tag | (static_cast<std::uint32_t>(permissions) << 16));
    add32(id);
  };
  add32(2);  // the version
  entry(0x01, 6, 0xFFFFFFFF);
  entry(0x02, 6, 4321);
  entry(0x04, 4, 0xFFFFFFFF);
  entry(0x10, 6, 0xFFFFFFFF);
  entry(0x20, 0, 0xFFFFFFFF);
  return acl;
}

TEST_F(ExportOutput, AReplacedFileKeepsItsRightsButNeverSetIdBits) {
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  ::chmod(input.c_str(), 0644);
  // Set-ID bits are never carried over, not even to the file's owner.
  const std::string program = Write("program.json", "old\n");
  ::chmod(program.c_str(), 06754);
  ASSERT_EQ(RunProgram(kExporter, {"-o", program, input}).exit_code, 0);
  EXPECT_EQ(std::filesystem::status(program).permissions(), std::filesystem::perms(0754));

  if (::geteuid() != 0) GTEST_SKIP() << "owner and group can be kept only by root";
  // Owner, group, an extended attribute and an ACL are kept.
  const std::string shared = Write("shared.json", "old\n");
  ASSERT_EQ(::chown(shared.c_str(), 1234, 1234), 0);
  const std::string acl = AccessAcl();
  if (::setxattr(shared.c_str(), "user.origin", "kept", 4, 0) != 0 ||
      ::setxattr(shared.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no extended attributes or ACLs here: " << std::strerror(errno);
  }
  struct stat before;
  ASSERT_EQ(::stat(shared.c_str(), &before), 0);
  ASSERT_EQ(RunProgram(kExporter, {"-o", shared, input}).exit_code, 0);
  struct stat after;
  ASSERT_EQ(::stat(shared.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 1234u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(Attribute(shared, "user.origin"), "kept");
  EXPECT_TRUE(Attribute(shared, "system.posix_acl_access") == acl);

  // Another user replacing root's set-ID file (in a folder all may write)
  // gets it under its own name: neither set-ID bits nor the root group's
  // rights, and nothing wider than the old file gave.
  const std::string why = CannotRunUnprivileged();
  if (!why.empty()) GTEST_SKIP() << why;
  ::chmod(dir().c_str(), 0777);
  const std::string roots = Write("roots.json", "old\n");
  ::chmod(roots.c_str(), 06775);
  const RunResult other = RunProgram(kExporter, {"-o", roots, input}, {.run_as_id = 65534});
  ASSERT_EQ(other.exit_code, 0) << other.err;
  struct stat replaced;
  ASSERT_EQ(::stat(roots.c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_uid, 65534u);
  EXPECT_EQ(replaced.st_mode & 07777, 0705u);
}
#endif

}  // namespace
}  // namespace vintrell
