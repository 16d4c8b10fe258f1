// The process's standard streams and its end.
#ifndef VINTRELL_PLATFORM_STANDARD_STREAMS_H_
#define VINTRELL_PLATFORM_STANDARD_STREAMS_H_

#include <string_view>

#include "platform/output.h"

namespace vintrell {

// Writes to file descriptor 1, whatever the shell made of it: a terminal, a
// file, a device or a pipe. A closed pipe raises SIGPIPE, whose default ends
// the program quietly as Unix filters do.
class StandardOutputSink : public Sink {
 public:
  int Write(std::string_view bytes) override;
};

// Returns 0 when standard output is open for writing, else the DOS code to
// stop with. Checked before anything else is opened: a closed descriptor 1
// would otherwise be handed to the next file the program opens.
int CheckStandardOutput();

// Writes `line` and a line end to standard error, ignoring failures: it is
// the channel of last resort.
void WriteStandardErrorLine(std::string_view line);

// Ends the process with `code`.
[[noreturn]] void ExitProcess(int code);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_STANDARD_STREAMS_H_
