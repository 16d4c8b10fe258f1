// The standard streams and the process's end on a POSIX host.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/error_codes.h"
#include "platform/standard_streams.h"

namespace vintrell {
namespace {

// The one output of the run, for the process's end to flush.
Output* program_output = nullptr;

// Writes all of `bytes` to `fd`, retrying after signals and partial writes.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int StandardOutputSink::Write(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes) ? kNoError : kDiskWriteError;
}

int CheckStandardOutput() {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) return kDiskWriteError;
  if ((flags & O_ACCMODE) == O_RDONLY) return kDiskWriteError;
  return kNoError;
}

void WriteStandardErrorLine(std::string_view line) {
  // One write where it fits, so that lines of several programs on one
  // stream do not interleave; a buffer on the stack, as memory may be out.
  char buffer[1024];
  if (line.size() < sizeof buffer) {
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    (void)WriteAll(STDERR_FILENO, std::string_view(buffer, line.size() + 1));
    return;
  }
  (void)WriteAll(STDERR_FILENO, line);
  (void)WriteAll(STDERR_FILENO, "\n");
}

std::vector<std::string_view> CommandLineParameters(int argc, char** argv, ParameterBytes) {
  if (argc <= 1 || argv == nullptr) return {};
  return std::vector<std::string_view>(argv + 1, argv + argc);
}

void SetProgramOutput(Output* out) { program_output = out; }

void FlushProgramOutput() {
  if (program_output != nullptr) program_output->Flush();
}

void ExitProcess(int code) {
  FlushProgramOutput();
  std::exit(code);
}

}  // namespace vintrell
