// Test-side: what RunBlocked (program_runner.cpp) asks of each host, a
// child whose standard output is a pipe of kBlockedPipeBytes that the test
// reads. program_runner_posix.cpp and program_runner_windows.cpp each
// define PipedChild and these calls.
#ifndef VINTRELL_TESTS_PIPED_CHILD_H_
#define VINTRELL_TESTS_PIPED_CHILD_H_

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace vintrell {

// The child's process, the test's end of its output pipe and the file that
// takes its standard error, as the host keeps them.
struct PipedChild;

struct PipedChildDelete {
  void operator()(PipedChild* child) const;
};
using PipedChildPtr = std::unique_ptr<PipedChild, PipedChildDelete>;

// Starts `program` with its standard output on the pipe; null, with the
// reason in `error`, when that cannot be done as `options` ask.
PipedChildPtr StartPiped(const std::string& program, const std::vector<std::string>& arguments,
                         const BlockedRunOptions& options, std::string& error);

// What a look at the pipe found.
enum class PipeRead { kGot, kEmpty, kEnded };

// Appends what the pipe holds, at most `most` bytes, without waiting.
PipeRead ReadPipe(PipedChild& child, std::string& out, std::size_t most);

bool IsRunning(const PipedChild& child);

// Whether the pipe holds all it can, so that the child, if it writes,
// waits on it.
bool PipeIsFull(const PipedChild& child);

// Ends the test's reading as `end` says.
void EndReading(PipedChild& child, ReaderEnd end);

// Waits for the child until `deadline`, kills it if it is still running
// then, and fills in how it ended and what it wrote to standard error.
void FinishPiped(PipedChild& child, std::chrono::steady_clock::time_point deadline,
                 RunResult& result);

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PIPED_CHILD_H_
