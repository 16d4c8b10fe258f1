// Runs the built programs the way a shell would, for end-to-end tests: in a
// given directory, with standard output and standard error captured byte for
// byte, or standard output sent to a path of our choice (RunProgram); or with
// standard output on a small pipe that the run fills and then waits on,
// while the test changes something under it (RunBlocked).
//
// This header names no host type. Each host's half lives in its own file,
// which CMake picks: program_runner_posix.cpp (fork and exec) and
// program_runner_windows.cpp (CreateProcessW, and so under wine), where the
// options that only POSIX has (another user, an address-space or stack
// limit, preloaded libraries, a non-blocking pipe) are not to be asked for:
// the tests that need them skip there. What both share is in
// program_runner.cpp.
#ifndef VINTRELL_TESTS_PROGRAM_RUNNER_H_
#define VINTRELL_TESTS_PROGRAM_RUNNER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vintrell {

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output, unless it went elsewhere
  std::string err;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// `text` with A to Z folded to small letters, as the lister shows a path.
std::string Lowered(std::string text);

struct RunOptions {
  std::string working_directory = ".";
  // Empty: capture. Otherwise standard output is opened on this path
  // ("-" closes it instead).
  std::string stdout_path = {};
  // Standard output is opened on the existing `stdout_path` for reading
  // only, so that every write to it fails.
  bool stdout_read_only = false;
  // When set, the child takes this user and group id before it runs.
  int run_as_id = -1;
  // NAME=VALUE settings added to the child's environment.
  std::vector<std::string> environment = {};
  // When set, the child's address space is limited to this many bytes.
  long address_space_limit = -1;
  // When set, the child's stack is limited to this many bytes.
  long stack_limit = -1;
  // When set, standard input is opened on this file.
  std::string stdin_path = {};
};

// Runs `program` with `arguments` (UTF-8) and waits for it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// How the test, as the reader of a blocked run's output, ends once its
// `meanwhile` step has run.
enum class ReaderEnd {
  kDrain,       // reads to the end
  kClose,       // closes its end of the pipe
  kDisconnect,  // Windows only: disconnects the server end of a named pipe
};

struct BlockedRunOptions {
  ReaderEnd end = ReaderEnd::kDrain;
  // POSIX only: the pipe is left non-blocking, as a parent that reads it
  // with O_NONBLOCK on both ends leaves it.
  bool non_blocking_output = false;
};

struct BlockedRun : RunResult {
  // The program was still running, waiting on its full pipe, when
  // `meanwhile` ran.
  bool blocked = false;
};

// How much the output pipe of a blocked run holds: a listing fills it well
// within its first block of records.
inline constexpr std::size_t kBlockedPipeBytes = 4096;

// A blocked run's bound: a program that never ends is killed then.
inline constexpr std::chrono::seconds kBlockedRunLimit{60};

// Runs `program` with `arguments` and its standard output on a pipe of
// kBlockedPipeBytes. Once the test has read the first pipe-full and the
// program has filled the pipe again and waits on it, `meanwhile` runs; then
// the test drains or ends the pipe as `options.end` says. A run that has
// not ended within kBlockedRunLimit is killed (exit code -1 on POSIX, 255
// on Windows).
BlockedRun RunBlocked(const std::string& program, const std::vector<std::string>& arguments,
                      const std::function<void()>& meanwhile,
                      const BlockedRunOptions& options = {});

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PROGRAM_RUNNER_H_
