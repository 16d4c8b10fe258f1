// The standard streams, the command line and the process's end on a
// Windows host. Output goes to the standard handles through WriteFile, so no
// C run-time text mode ever adds a CR: the program writes its own CR LF.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <deque>
#include <string>

#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "platform/windows_text.h"

namespace vintrell {
namespace {

// Parameters as the program was given them, each with its wide original;
// they live until the process ends (a deque never moves its elements).
struct Parameter {
  std::string bytes;
  std::wstring wide;
};
std::deque<Parameter> parameters;

enum class WriteResult { kWritten, kFailed, kReaderGone };

// Writes all of `bytes` to the standard handle `which`.
WriteResult WriteAll(DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return WriteResult::kFailed;
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      // The reader of a pipe is gone: a closed anonymous pipe says 232 or
      // 109; a disconnected named pipe, and under wine a POSIX pipe whose
      // reader closed it, 233.
      const DWORD error = ::GetLastError();
      return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
                     error == ERROR_PIPE_NOT_CONNECTED
                 ? WriteResult::kReaderGone
                 : WriteResult::kFailed;
    }
    bytes.remove_prefix(written);
  }
  return WriteResult::kWritten;
}

}  // namespace

// Standard handles are not numbered slots that an open could take over, and
// there is no file-size signal: nothing to prepare.
void PrepareStandardStreams() {}

int StandardOutputSink::Write(std::string_view bytes) {
  switch (WriteAll(STD_OUTPUT_HANDLE, bytes)) {
    case WriteResult::kWritten:
      return kNoError;
    case WriteResult::kReaderGone:
      // A pipe closed by its reader: the end a filter takes quietly, as
      // SIGPIPE gives on POSIX, with the run time's write error code.
      std::_Exit(kDiskWriteError);
    case WriteResult::kFailed:
      break;
  }
  return kDiskWriteError;
}

int CheckStandardOutput() {
  const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return kDiskWriteError;
  ::SetLastError(ERROR_SUCCESS);
  if (::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != ERROR_SUCCESS) {
    return kDiskWriteError;
  }
  return kNoError;
}

void WriteStandardError(std::string_view bytes) { (void)WriteAll(STD_ERROR_HANDLE, bytes); }

std::vector<std::string_view> CommandLineParameters(int, char**, ParameterBytes bytes) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string_view> views;
  if (arguments == nullptr) return views;
  for (int i = 1; i < count; ++i) {
    std::wstring wide(arguments[i]);
    std::string text = bytes == ParameterBytes::kCodePage ? OemFromWide(wide) : Utf8FromWide(wide);
    parameters.push_back({std::move(text), std::move(wide)});
  }
  ::LocalFree(arguments);
  for (auto it = parameters.end() - (count > 1 ? count - 1 : 0); it != parameters.end(); ++it) {
    views.push_back(it->bytes);
  }
  return views;
}

std::string HostNameOfParameter(std::string_view parameter) {
  // A parameter as given keeps every character of its wide original.
  for (const Parameter& given : parameters) {
    if (parameter.data() == given.bytes.data() && parameter.size() == given.bytes.size()) {
      return Utf8FromWide(given.wide);
    }
  }
  return Utf8FromWide(WideFromOem(parameter));
}

}  // namespace vintrell
