// The standard streams, the command line and the process's end on a
// Windows host. Output goes to the standard handles through WriteFile, so no
// C run-time text mode ever adds a CR: the program writes its own CR LF. A
// console is written text through WriteConsoleW, which no code page garbles.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>

#include "platform/console_text.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "platform/windows_text.h"

namespace vintrell {
namespace {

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

// A standard handle, which is a console or takes bytes. A console is one
// GetConsoleMode answers for; a file, pipe or device is not.
class StandardHandle : public StreamEnd {
 public:
  // `quiet_when_reader_gone`: a pipe closed by its reader ends the program,
  // as SIGPIPE would.
  StandardHandle(DWORD which, bool quiet_when_reader_gone)
      : which_(which), handle_(::GetStdHandle(which)), end_quietly_(quiet_when_reader_gone) {
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
               ::GetConsoleMode(handle_, &mode) != 0;
  }

  bool IsConsole() const override { return console_; }

  int WriteBytes(std::string_view bytes) override {
    switch (WriteAll(which_, bytes)) {
      case WriteResult::kWritten:
        return kNoError;
      case WriteResult::kReaderGone:
        // The end a filter takes quietly, as SIGPIPE gives on POSIX, with
        // the run time's write error code.
        if (end_quietly_) std::_Exit(kDiskWriteError);
        break;
      case WriteResult::kFailed:
        break;
    }
    return kDiskWriteError;
  }

  int WriteText(std::u16string_view text) override {
    while (!text.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 14));
      DWORD written = 0;
      // char16_t and wchar_t are both UTF-16 units on Windows.
      if (!::WriteConsoleW(handle_, reinterpret_cast<const wchar_t*>(text.data()), chunk, &written,
                           nullptr) ||
          written == 0) {
        return kDiskWriteError;
      }
      text.remove_prefix(written);
    }
    return kNoError;
  }

 private:
  DWORD which_;
  HANDLE handle_;
  bool end_quietly_;
  bool console_ = false;
};

// The DOS page of ours that is the system's OEM code page, else the PC's
// own: the page the lister takes the records' texts to be in.
CodePage OemCodePage() {
  switch (::GetOEMCP()) {
    case 850:
      return CodePage::kCp850;
    case 852:
      return CodePage::kCp852;
    case 865:
      return CodePage::kCp865;
    case 866:
      return CodePage::kCp866;
    default:
      return CodePage::kCp437;
  }
}

}  // namespace

// Standard handles are not numbered slots that an open could take over, and
// there is no file-size signal: nothing to prepare.
void PrepareStandardStreams() {}

StandardOutputSink::StandardOutputSink(OutputBytes bytes)
    : text_(bytes == OutputBytes::kUtf8 ? CodePage::kUtf8 : OemCodePage()) {}

int StandardOutputSink::Write(std::string_view bytes) {
  StandardHandle output(STD_OUTPUT_HANDLE, true);
  return WriteToStream(output, text_, bytes);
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

bool StandardInputIsTerminal() {
  const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

void WriteStandardError(std::string_view bytes) {
  StandardHandle error(STD_ERROR_HANDLE, false);
  ConsoleText text(CodePage::kUtf8);
  (void)WriteToStream(error, text, bytes);
}

bool IsHostHelpRequest(std::string_view parameter) { return parameter == "/?"; }

CommandLine ReadCommandLine(int, char**, ParameterBytes bytes) {
  CommandLine command_line;
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr) return command_line;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view wide(arguments[i]);
    command_line.host_names.push_back(Utf8FromWide(wide));
    command_line.converted.push_back(bytes == ParameterBytes::kCodePage
                                         ? OemFromWide(wide)
                                         : command_line.host_names.back());
  }
  ::LocalFree(arguments);
  // Views only once the texts stand still.
  command_line.texts.assign(command_line.converted.begin(), command_line.converted.end());
  return command_line;
}

}  // namespace vintrell
