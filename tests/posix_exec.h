// Test-side, POSIX only: the exec of program_runner_posix.cpp, for the
// tests that fork a child of their own (one that waits on a FIFO the test
// holds, say). Defined in program_runner_posix.cpp.
#ifndef VINTRELL_TESTS_POSIX_EXEC_H_
#define VINTRELL_TESTS_POSIX_EXEC_H_

#include <string>
#include <vector>

namespace vintrell {

// In a forked child: becomes `program` with `arguments`, or ends with 127,
// as a shell does for a command it cannot run.
[[noreturn]] void ExecProgram(const std::string& program,
                              const std::vector<std::string>& arguments);

}  // namespace vintrell

#endif  // VINTRELL_TESTS_POSIX_EXEC_H_
