// Test-side sinks: one that keeps what it is given, one that fails.
#ifndef VINTRELL_TESTS_STRING_SINK_H_
#define VINTRELL_TESTS_STRING_SINK_H_

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/output.h"

namespace vintrell {

class StringSink : public Sink {
 public:
  int Write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
    return kNoError;
  }
  std::string text;
  int writes = 0;
};

// Fails every write, as a full disk does.
class FullDiskSink : public Sink {
 public:
  int Write(std::string_view) override { return kDiskWriteError; }
};

// A failure stop for tests that expect none, and for death tests that read
// the exit code.
inline void ExitWithCode(int code) { std::_Exit(code); }

}  // namespace vintrell

#endif  // VINTRELL_TESTS_STRING_SINK_H_
