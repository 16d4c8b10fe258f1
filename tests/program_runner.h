// Runs the built vintrell program the way a shell would, for end-to-end
// tests: in a given directory, with standard output and standard error
// captured byte for byte, or standard output sent to a path of our choice.
// On POSIX with fork and exec; on Windows (and so under wine) with
// CreateProcessW, where the options that only POSIX has (another user, an
// address-space limit, preloaded libraries) are not to be asked for: the
// tests that need them skip there.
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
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
  // When set, the child takes this user and group id before it runs.
  int run_as_id = -1;
  // NAME=VALUE settings added to the child's environment.
  std::vector<std::string> environment = {};
  // When set, the child's address space is limited to this many bytes.
  long address_space_limit = -1;
  // When set, standard input is opened on this file.
  std::string stdin_path = {};
};

#ifndef _WIN32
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
      const int fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    // The supplementary groups go too: root's would stay with the child.
    if (options.run_as_id >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.run_as_id)) != 0 ||
         ::setuid(static_cast<uid_t>(options.run_as_id)) != 0)) {
      ::_exit(125);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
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

#else  // _WIN32

inline std::wstring WideOfUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        count);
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

// A fresh file for the child's output, inherited by it.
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

// Runs `program` with `arguments` (UTF-8, passed on as wide text) and waits
// for it.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  RunResult result;
  if (options.run_as_id >= 0 || options.address_space_limit >= 0 ||
      !options.environment.empty()) {
    result.err = "RunProgram: a POSIX-only option was asked for on Windows";
    return result;
  }
  const std::wstring out_path = TemporaryFileName(L"vout");
  const std::wstring err_path = TemporaryFileName(L"verr");
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.stdout_path == "-") {
    out = nullptr;  // no standard output at all
  } else if (!options.stdout_path.empty()) {
    out = InheritedOutputFile(WideOfUtf8(options.stdout_path));
  } else {
    out = InheritedOutputFile(out_path);
  }
  HANDLE err = InheritedOutputFile(err_path);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::wstring in_path = options.stdin_path.empty() ? L"NUL" : WideOfUtf8(options.stdin_path);
  HANDLE in = ::CreateFileW(in_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);

  const std::wstring wide_program = WideOfUtf8(program);
  std::wstring command_line = CommandLineOf(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring directory = WideOfUtf8(options.working_directory);
  const BOOL started =
      ::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, options.working_directory == "." ? nullptr : directory.c_str(),
                       &startup, &process);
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
  result.err = ReadWholeWideFile(err_path);
  ::DeleteFileW(out_path.c_str());
  ::DeleteFileW(err_path.c_str());
  return result;
}

#endif  // _WIN32

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PROGRAM_RUNNER_H_
