// The Windows half of program_runner.h and piped_child.h: CreateProcessW,
// and so the half that runs under wine.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/piped_child.h"
#include "tests/program_runner.h"
#include "tests/windows_process.h"

namespace vintrell {
namespace {

// Quotes one argument so that CommandLineToArgvW gives it back as it is.
std::wstring QuotedArgument(const std::wstring& argument) {
  // An empty argument must be quoted, or it would vanish from the command line. Backslashes alone
  // need no quoting, so C:\a\b passes as it is.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character is known, because they are special only in
  // front of a double quote.
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a double quote the held backslashes are doubled and one more escapes the quote: one
    // backslash and a quote become three backslashes and a quote. Before any other character they
    // are written as they were.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so trailing backslashes are doubled too: an argument ending in one
  // backslash gets two, and the quote still closes it.
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

// A fresh file for the child's output, inherited by it.
HANDLE InheritedOutputFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // CREATE_ALWAYS empties a file that is already there, such as the one TemporaryFileName has just
  // made.
  return ::CreateFileW(path.c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// With 0 as its number, GetTempFileNameW picks a free name and creates the empty file, which
// reserves it; the caller has to delete it.
std::wstring TemporaryFileName(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, folder);
  ::GetTempFileNameW(folder, prefix, 0, name);
  return name;
}

std::string ReadWholeWideFile(const std::wstring& path) {
  // Binary mode keeps carriage returns, so tests compare the exact bytes.
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A pipe for a child's standard output: what the test reads, and the end
// the child inherits. `named` makes a named pipe, whose server can
// disconnect the child.
bool MakeOutputPipe(bool named, HANDLE& read_end, HANDLE& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const DWORD size = static_cast<DWORD>(kBlockedPipeBytes);
  if (!named) {
    // CreatePipe makes both ends inheritable here, so the read end is taken back. A child holding
    // a copy of it would keep the pipe alive after the test closes its own, and its writes would
    // not fail.
    if (!::CreatePipe(&read_end, &write_end, &inherit, size)) return false;
    return ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0) != 0;
  }
  // The process id tells this suite from another one beside it.
  std::random_device seed;
  const std::wstring name = L"\\\\.\\pipe\\vintrell-test-" +
                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(seed());
  // No security attributes, so the child does not inherit the server end. The single instance is
  // for the one client opened below.
  read_end = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                size, size, 0, nullptr);
  if (read_end == INVALID_HANDLE_VALUE) return false;
  // Opening the name connects the client at once, so no ConnectNamedPipe call is needed.
  write_end = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (write_end != INVALID_HANDLE_VALUE) return true;
  ::CloseHandle(read_end);
  return false;
}

}  // namespace

// Converts in two calls, one to count and one to fill. Empty text returns early because
// MultiByteToWideChar treats a length of 0 as an error.
std::wstring WideOfUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int count =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// The program comes first because the child reads the first item as its own name;
// CommandLineToArgvW splits the rest at the unquoted spaces.
std::wstring CommandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::wstring command_line = QuotedArgument(WideOfUtf8(program));
  for (const std::string& argument : arguments) {
    command_line += L' ';
    command_line += QuotedArgument(WideOfUtf8(argument));
  }
  return command_line;
}

// Takes the command line by value because CreateProcessW may write into that buffer. On success
// the caller owns both handles in process and must close them.
bool StartProcess(const std::string& program, std::wstring command_line,
                  const ChildHandles* handles, const wchar_t* directory,
                  PROCESS_INFORMATION& process, std::string& error) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The flag replaces all three standard handles together; a null one leaves the child without
  // that stream. Without handles, nothing is inherited.
  if (handles != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles->in;
    startup.hStdOutput = handles->out;
    startup.hStdError = handles->err;
  }
  const std::wstring wide_program = WideOfUtf8(program);
  constexpr int kTries = 5;
  DWORD last_error = 0;
  // Sleeps 100, 200, 300, 400 and 500 ms after the failed tries, so a program that cannot start
  // costs about 1.5 seconds.
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr, nullptr,
                         handles != nullptr ? TRUE : FALSE, 0, nullptr, directory, &startup,
                         &process)) {
      return true;
    }
    // Read before Sleep, which could replace it.
    last_error = ::GetLastError();
    ::Sleep(static_cast<DWORD>(100 * attempt));
  }
  error = "CreateProcessW could not start " + program + " in " + std::to_string(kTries) +
          " tries: error " + std::to_string(last_error) + "\n";
  return false;
}

// The arguments, UTF-8, are passed on as wide text.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  RunResult result;
  if (options.run_as_id >= 0 || options.address_space_limit >= 0 || options.stack_limit >= 0 ||
      !options.environment.empty()) {
    // No process is started, and exit_code keeps its -1.
    result.err = "RunProgram: a POSIX-only option was asked for on Windows";
    return result;
  }
  // Both files are made even when standard output goes elsewhere; the first then stays empty, and
  // so does result.out.
  const std::wstring out_path = TemporaryFileName(L"vout");
  const std::wstring err_path = TemporaryFileName(L"verr");
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.stdout_path == "-") {
    out = nullptr;  // no standard output at all
  } else if (options.stdout_read_only) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // OPEN_EXISTING: the file must be there already, and its contents are kept.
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
  // NUL gives an immediate end of input, so the child cannot wait on the test's own standard
  // input.
  const std::wstring in_path = options.stdin_path.empty() ? L"NUL" : WideOfUtf8(options.stdin_path);
  HANDLE in = ::CreateFileW(in_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, OPEN_EXISTING, 0, nullptr);

  PROCESS_INFORMATION process{};
  const std::wstring directory = WideOfUtf8(options.working_directory);
  const ChildHandles handles{in, out, err};
  std::string start_error;
  // A null directory starts the child in the test's current one, which is what "." means.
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
    // Codes above the int range turn negative: 0xC0000005, an access violation, becomes
    // -1073741819.
    result.exit_code = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    // The same code as a failed exec in the POSIX half.
    result.exit_code = 127;
  }
  result.out = ReadWholeWideFile(out_path);
  // start_error is empty when the program started, so this is then the child's own error output
  // alone.
  result.err = start_error + ReadWholeWideFile(err_path);
  ::DeleteFileW(out_path.c_str());
  ::DeleteFileW(err_path.c_str());
  return result;
}

struct PipedChild {
  HANDLE process = nullptr;
  HANDLE read_end = nullptr;
  std::wstring err_path;
};

// Closes no handle: EndReading does that for the pipe, FinishPiped for the process and the error
// file.
void PipedChildDelete::operator()(PipedChild* child) const { delete child; }

PipedChildPtr StartPiped(const std::string& program, const std::vector<std::string>& arguments,
                         const BlockedRunOptions& options, std::string& error) {
  if (options.non_blocking_output) {
    error = "a non-blocking pipe is not to be had on this host";
    return nullptr;
  }
  PipedChildPtr child(new PipedChild);
  HANDLE write_end = nullptr;
  // Only a named pipe has a server end that can be disconnected, so an anonymous one serves the
  // other endings.
  if (!MakeOutputPipe(options.end == ReaderEnd::kDisconnect, child->read_end, write_end)) {
    error = "the output pipe could not be made: error " + std::to_string(::GetLastError());
    return nullptr;
  }
  child->err_path = TemporaryFileName(L"verr");
  HANDLE err = InheritedOutputFile(child->err_path);
  PROCESS_INFORMATION process{};
  const ChildHandles handles{nullptr, write_end, err};
  // The write end is closed right after this, started or not: while the test held a copy, the pipe
  // would not report its end when the child exits.
  const bool started =
      StartProcess(program, CommandLineOf(program, arguments), &handles, nullptr, process, error);
  ::CloseHandle(write_end);
  ::CloseHandle(err);
  if (!started) {
    ::CloseHandle(child->read_end);
    ::DeleteFileW(child->err_path.c_str());
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  child->process = process.hProcess;
  return child;
}

// A look first, so that the read never waits.
PipeRead ReadPipe(PipedChild& child, std::string& out, std::size_t most) {
  DWORD available = 0;
  // Fails once the child's end is closed and the pipe is empty, so output left behind is still
  // read first.
  if (!::PeekNamedPipe(child.read_end, nullptr, 0, nullptr, &available, nullptr)) {
    return PipeRead::kEnded;
  }
  if (available == 0) return PipeRead::kEmpty;
  char buffer[65536];
  // Never more than is already there: with 4096 bytes waiting and a limit of 1000 it asks for
  // 1000, and ReadFile returns at once.
  const DWORD wanted =
      static_cast<DWORD>(std::min({sizeof buffer, most, static_cast<std::size_t>(available)}));
  DWORD got = 0;
  if (!::ReadFile(child.read_end, buffer, wanted, &got, nullptr) || got == 0) {
    return PipeRead::kEnded;
  }
  out.append(buffer, got);
  return PipeRead::kGot;
}

bool IsRunning(const PipedChild& child) {
  // A wait of 0 ms only looks: the handle is signalled once the process has ended.
  return ::WaitForSingleObject(child.process, 0) == WAIT_TIMEOUT;
}

// A named pipe tells what it holds but not its room, and wine's may take
// more than it was made with: past its first pipe-full the child is as far
// as a test can know here.
bool PipeIsFull(const PipedChild&) { return true; }

void EndReading(PipedChild& child, ReaderEnd end) {
  // Disconnecting discards what the child wrote and the test has not read, and must come before
  // the handle is closed.
  if (end == ReaderEnd::kDisconnect) ::DisconnectNamedPipe(child.read_end);
  ::CloseHandle(child.read_end);
  child.read_end = nullptr;
}

void FinishPiped(PipedChild& child, std::chrono::steady_clock::time_point deadline,
                 RunResult& result) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A deadline already past gives a negative count, which as a DWORD would be a wait of weeks, so
  // it is held at 0.
  const DWORD wait = static_cast<DWORD>(std::max<long long>(0, left.count()));
  // TerminateProcess returns before the process is gone, hence the second wait: the exit code and
  // the error file are read only after the end.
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

}  // namespace vintrell
