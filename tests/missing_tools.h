// Test-side: the one way a test ends when a tool it runs, or a library the
// build left out, is missing here. It skips, saying what is missing; where
// CI has installed what a "must not skip" switch covers and set it, the
// test fails instead, so that a skip there cannot hide a broken check.
#ifndef VINTRELL_TESTS_MISSING_TOOLS_H_
#define VINTRELL_TESTS_MISSING_TOOLS_H_

#include <cstdlib>

#include <gtest/gtest.h>

namespace vintrell {

// Which switch, if any, makes a missing thing a failure.
enum class MustNotSkip {
  // A skip wherever it is missing.
  kNever,
  // VINTRELL_REQUIRE_DATABASES: the database clients and readers, and the
  // formats they read.
  kDatabases,
  // VINTRELL_REQUIRE_SHELLS: the shells the completions are for.
  kShells,
};

// The switch's variable, or null for kNever.
constexpr const char* SwitchOf(MustNotSkip when) {
  switch (when) {
    case MustNotSkip::kNever:
      return nullptr;
    case MustNotSkip::kDatabases:
      return "VINTRELL_REQUIRE_DATABASES";
    case MustNotSkip::kShells:
      return "VINTRELL_REQUIRE_SHELLS";
  }
  return nullptr;
}

// Whether the switch of `when` is set, so that missing is a failure.
inline bool MissingIsAFailure(MustNotSkip when) {
  const char* name = SwitchOf(when);
  return name != nullptr && std::getenv(name) != nullptr;
}

}  // namespace vintrell

// Ends the test (in its body or its SetUp) for want of `what`, a text that
// names it: a skip, or a failure when the switch of `when` is set.
#define SKIP_MISSING(what, when)                                                           \
  do {                                                                                     \
    if (::vintrell::MissingIsAFailure(when)) {                                             \
      FAIL() << "missing: " << (what) << " (" << ::vintrell::SwitchOf(when) << " is set)"; \
    }                                                                                      \
    GTEST_SKIP() << "missing: " << (what);                                                 \
  } while (false)

#endif  // VINTRELL_TESTS_MISSING_TOOLS_H_
