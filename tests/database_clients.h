// Test-side: finding the database clients the read-back tests run. A test
// that finds one missing ends through SKIP_MISSING (missing_tools.h).
#ifndef VINTRELL_TESTS_DATABASE_CLIENTS_H_
#define VINTRELL_TESTS_DATABASE_CLIENTS_H_

#include <string>

#include "tests/program_runner.h"

namespace vintrell {

// Where PATH finds `tool`; empty when it does not.
inline std::string ToolPath(const std::string& tool) {
  const RunResult found = RunProgram("/bin/sh", {"-c", "command -v " + tool});
  if (found.exit_code != 0) return "";
  return found.out.substr(0, found.out.find('\n'));
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_DATABASE_CLIENTS_H_
