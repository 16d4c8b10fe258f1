// Test-side: finding the database clients the read-back tests run, and
// whether CI asks that a missing one fail the test rather than skip it.
#ifndef VINTRELL_TESTS_DATABASE_CLIENTS_H_
#define VINTRELL_TESTS_DATABASE_CLIENTS_H_

#include <cstdlib>
#include <string>

#include "tests/program_runner.h"

namespace vintrell {

// Set by CI, where every client is installed: a missing one is a failure.
inline bool DatabasesRequired() { return std::getenv("VINTRELL_REQUIRE_DATABASES") != nullptr; }

// Where PATH finds `tool`; empty when it does not.
inline std::string ToolPath(const std::string& tool) {
  const RunResult found = RunProgram("/bin/sh", {"-c", "command -v " + tool});
  if (found.exit_code != 0) return "";
  return found.out.substr(0, found.out.find('\n'));
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_DATABASE_CLIENTS_H_
