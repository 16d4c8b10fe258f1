#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/error_codes.h"

namespace vintrell {
namespace {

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
  std::string text(line);
  text += '\n';
  (void)WriteAll(STDERR_FILENO, text);
}

void ExitProcess(int code) { std::exit(code); }

}  // namespace vintrell
