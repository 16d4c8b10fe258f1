// The standard streams and the command line on a POSIX host.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
      // A stream its parent left non-blocking is full, not failed: wait
      // for its reader.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void PrepareStandardStreams() {
  // /dev/null opened the other way round: reads from a stand-in for input
  // and writes to one for output fail with EBADF, as on the closed stream.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int stand_in = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // Opens take the lowest free descriptor, which is `fd` itself here.
    if (stand_in >= 0 && stand_in != fd) {
      ::dup2(stand_in, fd);
      ::close(stand_in);
    }
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

// A terminal shows the bytes in its own encoding, as the user set it.
StandardOutputSink::StandardOutputSink(OutputBytes) : text_(CodePage::kUtf8) {}

int StandardOutputSink::Write(std::string_view bytes) {
  if (WriteAll(STDOUT_FILENO, bytes)) return kNoError;
  // A pipe closed by its reader while the parent ignores SIGPIPE: the end
  // a filter takes quietly all the same, as on Windows.
  if (errno == EPIPE) std::_Exit(kDiskWriteError);
  return kDiskWriteError;
}

int CheckStandardOutput() {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) return kDiskWriteError;
  if ((flags & O_ACCMODE) == O_RDONLY) return kDiskWriteError;
  return kNoError;
}

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void WriteStandardError(std::string_view bytes) { (void)WriteAll(STDERR_FILENO, bytes); }

bool IsHostHelpRequest(std::string_view) { return false; }

CommandLine ReadCommandLine(int argc, char** argv, ParameterBytes) {
  CommandLine command_line;
  if (argc <= 1 || argv == nullptr) return command_line;
  command_line.texts.assign(argv + 1, argv + argc);
  command_line.host_names.assign(argv + 1, argv + argc);
  return command_line;
}

}  // namespace vintrell
