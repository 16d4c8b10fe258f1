// The standard streams and the command line on a POSIX host.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_codes.h"
#include "platform/standard_streams.h"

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

void WriteStandardError(std::string_view bytes) { (void)WriteAll(STDERR_FILENO, bytes); }

std::vector<std::string_view> CommandLineParameters(int argc, char** argv, ParameterBytes) {
  if (argc <= 1 || argv == nullptr) return {};
  return std::vector<std::string_view>(argv + 1, argv + argc);
}

}  // namespace vintrell
