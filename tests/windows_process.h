// Test-side, Windows only: the process starting of
// program_runner_windows.cpp, for windows_test.cpp's runs of its own.
// Defined in program_runner_windows.cpp.
#ifndef VINTRELL_TESTS_WINDOWS_PROCESS_H_
#define VINTRELL_TESTS_WINDOWS_PROCESS_H_

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace vintrell {

std::wstring WideOfUtf8(const std::string& text);

// The command line that hands `program` exactly `arguments`.
std::wstring CommandLineOf(const std::string& program, const std::vector<std::string>& arguments);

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
bool StartProcess(const std::string& program, std::wstring command_line,
                  const ChildHandles* handles, const wchar_t* directory,
                  PROCESS_INFORMATION& process, std::string& error);

}  // namespace vintrell

#endif  // VINTRELL_TESTS_WINDOWS_PROCESS_H_
