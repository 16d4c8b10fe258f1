// Runs the built programs the way a shell would, for end-to-end tests: in a
// given directory, with standard output and standard error captured byte for
// byte, or standard output sent to a path of our choice (RunProgram); or with
// standard output on a small pipe that the run fills and then waits on,
// while the test changes something under it (RunBlocked). On POSIX with fork
// and exec; on Windows (and so under wine) with CreateProcessW, where the
// options that only POSIX has (another user, an address-space or stack
// limit, preloaded libraries, a non-blocking pipe) are not to be asked for: the
// tests that need them skip there. Each host's half gives the same
// declarations.
#ifndef VINTRELL_TESTS_PROGRAM_RUNNER_H_
#define VINTRELL_TESTS_PROGRAM_RUNNER_H_

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vintrell {

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output, unless it went elsewhere
  std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct RunOptions {
  std::string working_directory = ".";
  // Empty: capture. Otherwise standard output is opened on this path
  // ("-" closes it instead).
  std::string stdout_path = {};
  // Standard output is opened on the existing `stdout_path` for reading
  // only, so that every write to it fails.
  bool stdout_read_only = false;
  // When set, the child takes this user and group id before it runs.
  int run_as_id = -1;
  // NAME=VALUE settings added to the child's environment.
  std::vector<std::string> environment = {};
  // When set, the child's address space is limited to this many bytes.
  long address_space_limit = -1;
  // When set, the child's stack is limited to this many bytes.
  long stack_limit = -1;
  // When set, standard input is opened on this file.
  std::string stdin_path = {};
};

// How the test, as the reader of a blocked run's output, ends once its
// `meanwhile` step has run.
enum class ReaderEnd {
  kDrain,       // reads to the end
  kClose,       // closes its end of the pipe
  kDisconnect,  // Windows only: disconnects the server end of a named pipe
};

struct BlockedRunOptions {
  ReaderEnd end = ReaderEnd::kDrain;
  // POSIX only: the pipe is left non-blocking, as a parent that reads it
  // with O_NONBLOCK on both ends leaves it.
  bool non_blocking_output = false;
};

struct BlockedRun : RunResult {
  // The program was still running, waiting on its full pipe, when
  // `meanwhile` ran.
  bool blocked = false;
};

// How much the output pipe of a blocked run holds: a listing fills it well
// within its first block of records.
inline constexpr std::size_t kBlockedPipeBytes = 4096;

// A blocked run's bound: a program that never ends is killed then.
inline constexpr std::chrono::seconds kBlockedRunLimit{60};

// What a look at the pipe found.
enum class PipeRead { kGot, kEmpty, kEnded };

#ifndef _WIN32
// In a forked child: becomes `program` with `arguments`, or ends with 127,
// as a shell does for a command it cannot run.
[[noreturn]] inline void ExecProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Runs `program` with `arguments` and waits for it.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  char out_template[] = "/tmp/vintrell-out-XXXXXX";
  char err_template[] = "/tmp/vintrell-err-XXXXXX";
  const int out_fd = ::mkstemp(out_template);
  const int err_fd = ::mkstemp(err_template);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(options.working_directory.c_str()) != 0) ::_exit(126);
    if (options.stdout_path == "-") {
      ::close(1);
    } else if (!options.stdout_path.empty()) {
      const int fd = options.stdout_read_only
                         ? ::open(options.stdout_path.c_str(), O_RDONLY)
                         : ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::close(fd);
    } else {
      ::dup2(out_fd, 1);
    }
    ::dup2(err_fd, 2);
    if (!options.stdin_path.empty()) {
      const int in = ::open(options.stdin_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::close(in);
    }
    ::close(out_fd);
    ::close(err_fd);
    for (const std::string& setting : options.environment) {
      ::putenv(const_cast<char*>(setting.c_str()));
    }
    if (options.address_space_limit >= 0) {
      const rlimit limit{.rlim_cur = static_cast<rlim_t>(options.address_space_limit),
                         .rlim_max = static_cast<rlim_t>(options.address_space_limit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.stack_limit >= 0) {
      const rlimit limit{.rlim_cur = static_cast<rlim_t>(options.stack_limit),
                         .rlim_max = static_cast<rlim_t>(options.stack_limit)};
      ::setrlimit(RLIMIT_STACK, &limit);
    }
    // The supplementary groups go too: root's would stay with the child.
    if (options.run_as_id >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.run_as_id)) != 0 ||
         ::setuid(static_cast<uid_t>(options.run_as_id)) != 0)) {
      ::_exit(125);
    }
    ExecProgram(program, arguments);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out_fd);
  ::close(err_fd);
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadWholeFile(out_template);
  result.err = ReadWholeFile(err_template);
  ::unlink(out_template);
  ::unlink(err_template);
  return result;
}

// A blocked run's child: its process, the test's end of its output pipe
// and the file that takes its standard error.
struct PipedChild {
  pid_t pid = -1;
  int read_end = -1;
  std::string err_path;
  std::string start_error;  // why StartPiped failed, when it did
};

// Starts `program` with its standard output on a pipe of
// kBlockedPipeBytes; false, with the reason in `child.start_error`, when
// that cannot be done as `options` ask.
inline bool StartPiped(const std::string& program, const std::vector<std::string>& arguments,
                       const BlockedRunOptions& options, PipedChild& child) {
  if (options.end == ReaderEnd::kDisconnect) {
    child.start_error = "a named pipe's disconnection is not to be had on this host";
    return false;
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    child.start_error = "pipe: errno " + std::to_string(errno);
    return false;
  }
  ::fcntl(pipe_fds[1], F_SETPIPE_SZ, static_cast<int>(kBlockedPipeBytes));
  if (options.non_blocking_output) ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  char err_template[] = "/tmp/vintrell-err-XXXXXX";
  const int err_fd = ::mkstemp(err_template);
  child.err_path = err_template;
  child.pid = ::fork();
  if (child.pid < 0) child.start_error = "fork: errno " + std::to_string(errno);
  if (child.pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(err_fd, 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::close(err_fd);
    ExecProgram(program, arguments);
  }
  ::close(pipe_fds[1]);
  ::close(err_fd);
  child.read_end = pipe_fds[0];
  // The test's own reads never wait, so that they can give up in time.
  ::fcntl(child.read_end, F_SETFL, O_NONBLOCK);
  return child.pid > 0;
}

// Appends what the pipe holds, at most `most` bytes.
inline PipeRead ReadPipe(PipedChild& child, std::string& out, std::size_t most) {
  char buffer[65536];
  const ssize_t got = ::read(child.read_end, buffer, std::min(sizeof buffer, most));
  if (got > 0) {
    out.append(buffer, static_cast<std::size_t>(got));
    return PipeRead::kGot;
  }
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return PipeRead::kEmpty;
  return PipeRead::kEnded;
}

inline bool IsRunning(const PipedChild& child) {
  // WNOWAIT: the exit status stays for FinishPiped.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

inline void EndReading(PipedChild& child, ReaderEnd) {
  if (child.read_end >= 0) ::close(child.read_end);
  child.read_end = -1;
}

// Waits for the child until `deadline`, kills it if it is still running
// then, and fills in how it ended and what it wrote to standard error.
inline void FinishPiped(PipedChild& child, std::chrono::steady_clock::time_point deadline,
                        RunResult& result) {
  if (child.pid > 0) {
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.err = ReadWholeFile(child.err_path);
  ::unlink(child.err_path.c_str());
}

#else  // _WIN32

inline std::wstring WideOfUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int count =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// Quotes one argument so that CommandLineToArgvW gives it back as it is.
inline std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

// The command line that hands `program` exactly `arguments`.
inline std::wstring CommandLineOf(const std::string& program,
                                  const std::vector<std::string>& arguments) {
  std::wstring command_line = QuotedArgument(WideOfUtf8(program));
  for (const std::string& argument : arguments) {
    command_line += L' ';
    command_line += QuotedArgument(WideOfUtf8(argument));
  }
  return command_line;
}

// A fresh file for the child's output, inherited by it.
inline HANDLE InheritedOutputFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline std::wstring TemporaryFileName(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, folder);
  ::GetTempFileNameW(folder, prefix, 0, name);
  return name;
}

inline std::string ReadWholeWideFile(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The standard handles a child inherits.
struct ChildHandles {
  HANDLE in;
  HANDLE out;
  HANDLE err;
};

// Starts `program` with `command_line`: with `handles` as its standard
// handles, or inheriting none when null. CreateProcessW is tried again a
// few times, since under wine a start now and then fails for reasons of the
// host, never of the program under test. False, with the last error in
// `error`, when every try failed.
inline bool StartProcess(const std::string& program, std::wstring command_line,
                         const ChildHandles* handles, const wchar_t* directory,
                         PROCESS_INFORMATION& process, std::string& error) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (handles != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles->in;
    startup.hStdOutput = handles->out;
    startup.hStdError = handles->err;
  }
  const std::wstring wide_program = WideOfUtf8(program);
  constexpr int kTries = 5;
  DWORD last_error = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr, nullptr,
                         handles != nullptr ? TRUE : FALSE, 0, nullptr, directory, &startup,
                         &process)) {
      return true;
    }
    last_error = ::GetLastError();
    ::Sleep(static_cast<DWORD>(100 * attempt));
  }
  error = "CreateProcessW could not start " + program + " in " + std::to_string(kTries) +
          " tries: error " + std::to_string(last_error) + "\n";
  return false;
}

// Runs `program` with `arguments` (UTF-8, passed on as wide text) and waits
// for it.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  RunResult result;
  if (options.run_as_id >= 0 || options.address_space_limit >= 0 || options.stack_limit >= 0 ||
      !options.environment.empty()) {
    result.err = "RunProgram: a POSIX-only option was asked for on Windows";
    return result;
  }
  const std::wstring out_path = TemporaryFileName(L"vout");
  const std::wstring err_path = TemporaryFileName(L"verr");
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.stdout_path == "-") {
    out = nullptr;  // no standard output at all
  } else if (options.stdout_read_only) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    out = ::CreateFileW(WideOfUtf8(options.stdout_path).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  } else if (!options.stdout_path.empty()) {
    out = InheritedOutputFile(WideOfUtf8(options.stdout_path));
  } else {
    out = InheritedOutputFile(out_path);
  }
  HANDLE err = InheritedOutputFile(err_path);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::wstring in_path = options.stdin_path.empty() ? L"NUL" : WideOfUtf8(options.stdin_path);
  HANDLE in = ::CreateFileW(in_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, OPEN_EXISTING, 0, nullptr);

  PROCESS_INFORMATION process{};
  const std::wstring directory = WideOfUtf8(options.working_directory);
  const ChildHandles handles{in, out, err};
  std::string start_error;
  const bool started = StartProcess(program, CommandLineOf(program, arguments), &handles,
                                    options.working_directory == "." ? nullptr : directory.c_str(),
                                    process, start_error);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  ::CloseHandle(err);
  ::CloseHandle(in);
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    result.exit_code = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    result.exit_code = 127;
  }
  result.out = ReadWholeWideFile(out_path);
  result.err = start_error + ReadWholeWideFile(err_path);
  ::DeleteFileW(out_path.c_str());
  ::DeleteFileW(err_path.c_str());
  return result;
}

struct PipedChild {
  HANDLE process = nullptr;
  HANDLE read_end = nullptr;
  std::wstring err_path;
  std::string start_error;  // why StartPiped failed, when it did
};

// A pipe for a child's standard output: what the test reads, and the end
// the child inherits. `named` makes a named pipe, whose server can
// disconnect the child.
inline bool MakeOutputPipe(bool named, HANDLE& read_end, HANDLE& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const DWORD size = static_cast<DWORD>(kBlockedPipeBytes);
  if (!named) {
    if (!::CreatePipe(&read_end, &write_end, &inherit, size)) return false;
    return ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0) != 0;
  }
  // The process id tells this suite from another one beside it.
  std::random_device seed;
  const std::wstring name = L"\\\\.\\pipe\\vintrell-test-" +
                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(seed());
  read_end = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                size, size, 0, nullptr);
  if (read_end == INVALID_HANDLE_VALUE) return false;
  write_end = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (write_end != INVALID_HANDLE_VALUE) return true;
  ::CloseHandle(read_end);
  return false;
}

inline bool StartPiped(const std::string& program, const std::vector<std::string>& arguments,
                       const BlockedRunOptions& options, PipedChild& child) {
  if (options.non_blocking_output) {
    child.start_error = "a non-blocking pipe is not to be had on this host";
    return false;
  }
  HANDLE write_end = nullptr;
  if (!MakeOutputPipe(options.end == ReaderEnd::kDisconnect, child.read_end, write_end)) {
    child.start_error =
        "the output pipe could not be made: error " + std::to_string(::GetLastError());
    return false;
  }
  child.err_path = TemporaryFileName(L"verr");
  HANDLE err = InheritedOutputFile(child.err_path);
  PROCESS_INFORMATION process{};
  const ChildHandles handles{nullptr, write_end, err};
  const bool started = StartProcess(program, CommandLineOf(program, arguments), &handles, nullptr,
                                    process, child.start_error);
  ::CloseHandle(write_end);
  ::CloseHandle(err);
  if (!started) {
    ::CloseHandle(child.read_end);
    child.read_end = nullptr;
    ::DeleteFileW(child.err_path.c_str());
    return false;
  }
  ::CloseHandle(process.hThread);
  child.process = process.hProcess;
  return true;
}

// Appends what the pipe holds, at most `most` bytes. A look first, so that
// the read never waits.
inline PipeRead ReadPipe(PipedChild& child, std::string& out, std::size_t most) {
  DWORD available = 0;
  if (!::PeekNamedPipe(child.read_end, nullptr, 0, nullptr, &available, nullptr)) {
    return PipeRead::kEnded;
  }
  if (available == 0) return PipeRead::kEmpty;
  char buffer[65536];
  const DWORD wanted =
      static_cast<DWORD>(std::min({sizeof buffer, most, static_cast<std::size_t>(available)}));
  DWORD got = 0;
  if (!::ReadFile(child.read_end, buffer, wanted, &got, nullptr) || got == 0) {
    return PipeRead::kEnded;
  }
  out.append(buffer, got);
  return PipeRead::kGot;
}

inline bool IsRunning(const PipedChild& child) {
  return ::WaitForSingleObject(child.process, 0) == WAIT_TIMEOUT;
}

inline void EndReading(PipedChild& child, ReaderEnd end) {
  if (end == ReaderEnd::kDisconnect) ::DisconnectNamedPipe(child.read_end);
  ::CloseHandle(child.read_end);
  child.read_end = nullptr;
}

inline void FinishPiped(PipedChild& child, std::chrono::steady_clock::time_point deadline,
                        RunResult& result) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  const DWORD wait = static_cast<DWORD>(std::max<long long>(0, left.count()));
  if (::WaitForSingleObject(child.process, wait) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.process, 255);
    ::WaitForSingleObject(child.process, INFINITE);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(child.process, &code);
  result.exit_code = static_cast<int>(code);
  ::CloseHandle(child.process);
  result.err = ReadWholeWideFile(child.err_path);
  ::DeleteFileW(child.err_path.c_str());
}

#endif  // _WIN32

// Reads the pipe until `out` holds `total` bytes, the pipe ends or the
// deadline passes.
inline void ReadPipeUntil(PipedChild& child, std::string& out, std::size_t total,
                          std::chrono::steady_clock::time_point deadline) {
  while (out.size() < total) {
    const PipeRead read = ReadPipe(child, out, total - out.size());
    if (read == PipeRead::kEnded) return;
    if (read == PipeRead::kEmpty) {
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

// Runs `program` with `arguments` and its standard output on a pipe of
// kBlockedPipeBytes. Once the test has read the first pipe-full and the
// program has filled the pipe again and waits on it, `meanwhile` runs; then
// the test drains or ends the pipe as `options.end` says. A run that has
// not ended within kBlockedRunLimit is killed (exit code -1 on POSIX, 255
// on Windows).
inline BlockedRun RunBlocked(const std::string& program, const std::vector<std::string>& arguments,
                             const std::function<void()>& meanwhile,
                             const BlockedRunOptions& options = {}) {
  BlockedRun run;
  PipedChild child;
  if (!StartPiped(program, arguments, options, child)) {
    run.err = "RunBlocked: cannot start the run: " + child.start_error;
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kBlockedRunLimit;
  // Its first pipe-full shows the program under way (past its first load);
  // a moment later it waits on the pipe it has filled again.
  ReadPipeUntil(child, run.out, kBlockedPipeBytes, deadline);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.blocked = IsRunning(child);
  meanwhile();
  if (options.end == ReaderEnd::kDrain) {
    ReadPipeUntil(child, run.out, std::string::npos, deadline);
  }
  EndReading(child, options.end);
  FinishPiped(child, deadline, run);
  return run;
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PROGRAM_RUNNER_H_
