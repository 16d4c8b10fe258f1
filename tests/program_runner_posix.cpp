// The POSIX half of program_runner.h and piped_child.h: fork and exec.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "tests/piped_child.h"
#include "tests/posix_exec.h"
#include "tests/program_runner.h"

namespace vintrell {
namespace {

// A fresh file in the temporary folder (TMPDIR, or the system's), open for
// writing; its name goes into `path`.
int MakeTemporaryFile(const char* prefix, std::string& path) {
  // mkstemp writes the chosen name over the six X's in this buffer, so the string must be writable
  // and is copied to the caller only after the call.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  path = pattern;
  return fd;
}

}  // namespace

// Runs in the child after a fork and does not come back: execv replaces the process, or the child
// ends with 127, a shell's code for a command it could not find. _exit leaves the test's own exit
// handlers and unflushed buffers, copied by the fork, alone.
void ExecProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  // execv finds the end of the list by this null pointer.
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Output goes to temporary files, not pipes, so the parent can simply wait: no buffer can fill and
// stall the child. Setup failures show as exit codes: 126 for the directory, 125 for the user
// change, 127 for the exec. The user change comes after the other setup, and within it the groups
// go first, because setuid away from root gives up the right to change them.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  std::string out_path;
  std::string err_path;
  const int out_fd = MakeTemporaryFile("vintrell-out", out_path);
  const int err_fd = MakeTemporaryFile("vintrell-err", err_path);
  const pid_t child = ::fork();
  if (child == 0) {
    // The directory changes first, so relative paths for standard output, standard input and the
    // program are taken from there.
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
    // putenv keeps the pointer it is given; the strings live in the options until the exec copies
    // them.
    for (const std::string& setting : options.environment) {
      ::putenv(const_cast<char*>(setting.c_str()));
    }
    // Set after the fork, so the test itself is not limited; the limits outlast the exec.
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
  // Only one of the two holds: a program ended by SIGKILL gives signal 9 and leaves exit_code at
  // -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // Stays empty when standard output went to another path or was closed.
  result.out = ReadWholeFile(out_path);
  result.err = ReadWholeFile(err_path);
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return result;
}

struct PipedChild {
  pid_t pid = -1;
  int read_end = -1;
  std::string err_path;
};

// Frees the memory only. EndReading closes the pipe, and FinishPiped reaps the process and removes
// the error file, so a started child needs both.
void PipedChildDelete::operator()(PipedChild* child) const { delete child; }

PipedChildPtr StartPiped(const std::string& program, const std::vector<std::string>& arguments,
                         const BlockedRunOptions& options, std::string& error) {
  if (options.end == ReaderEnd::kDisconnect) {
    error = "a named pipe's disconnection is not to be had on this host";
    return nullptr;
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    error = "pipe: errno " + std::to_string(errno);
    return nullptr;
  }
  ::fcntl(pipe_fds[1], F_SETPIPE_SZ, static_cast<int>(kBlockedPipeBytes));
  if (options.non_blocking_output) ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  PipedChildPtr child(new PipedChild);
  const int err_fd = MakeTemporaryFile("vintrell-err", child->err_path);
  child->pid = ::fork();
  if (child->pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(err_fd, 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::close(err_fd);
    ExecProgram(program, arguments);
  }
  // Saved at once, because the closes below may change errno. The parent must drop its write end,
  // or its reads would not see the end of the output after the child exits.
  const int fork_errno = errno;
  ::close(pipe_fds[1]);
  ::close(err_fd);
  if (child->pid < 0) {
    error = "fork: errno " + std::to_string(fork_errno);
    ::close(pipe_fds[0]);
    ::unlink(child->err_path.c_str());
    return nullptr;
  }
  // The two ends of a pipe have separate status flags, so this does not make the child's writes
  // non-blocking.
  child->read_end = pipe_fds[0];
  // The test's own reads never wait, so that they can give up in time.
  ::fcntl(child->read_end, F_SETFL, O_NONBLOCK);
  return child;
}

// The limit must be above 0: a read of zero bytes returns 0, which counts as the end.
PipeRead ReadPipe(PipedChild& child, std::string& out, std::size_t most) {
  char buffer[65536];
  const ssize_t got = ::read(child.read_end, buffer, std::min(sizeof buffer, most));
  if (got > 0) {
    out.append(buffer, static_cast<std::size_t>(got));
    return PipeRead::kGot;
  }
  // Nothing there yet, or a signal cut in: the writer may still be open, so the caller can try
  // again.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return PipeRead::kEmpty;
  return PipeRead::kEnded;
}

bool IsRunning(const PipedChild& child) {
  // WNOWAIT: the exit status stays for FinishPiped.
  siginfo_t info{};
  // With WNOHANG, waitid also succeeds when the child has not ended, and then si_pid stays 0.
  return ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Asks the kernel for the real capacity, which may be larger than the size requested, and compares
// it with the unread bytes; nothing is consumed.
bool PipeIsFull(const PipedChild& child) {
  int held = 0;
  const int room = ::fcntl(child.read_end, F_GETPIPE_SZ);
  return room > 0 && ::ioctl(child.read_end, FIONREAD, &held) == 0 && held >= room;
}

// The way of ending makes no difference here, as StartPiped refuses kDisconnect. The -1 makes a
// second call do nothing.
void EndReading(PipedChild& child, ReaderEnd) {
  if (child.read_end >= 0) ::close(child.read_end);
  child.read_end = -1;
}

void FinishPiped(PipedChild& child, std::chrono::steady_clock::time_point deadline,
                 RunResult& result) {
  int status = 0;
  // Polls every 5 ms, since waitpid has no timeout. Past the deadline the child is killed and then
  // waited for without WNOHANG, so that status is filled in before it is read.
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
  result.err = ReadWholeFile(child.err_path);
  ::unlink(child.err_path.c_str());
}

}  // namespace vintrell
