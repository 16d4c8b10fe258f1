// The process's standard streams and its end.
#ifndef VINTRELL_PLATFORM_STANDARD_STREAMS_H_
#define VINTRELL_PLATFORM_STANDARD_STREAMS_H_

#include <string_view>
#include <vector>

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
// the channel of last resort. It allocates nothing, so it serves when memory
// has run out.
void WriteStandardErrorLine(std::string_view line);

// The parameters after the program's name; none when the host gave not even
// the name.
std::vector<std::string_view> CommandLineParameters(int argc, char** argv);

// Names the output that the end of the process flushes: the program's
// standard output, set at start; null when there is none.
void SetProgramOutput(Output* out);

// Hands what the program output holds to its sink, unless a write to it has
// already failed. Called before a run-time error is reported, so that the
// report follows everything written before it.
void FlushProgramOutput();

// Ends the process with `code`, after flushing the program output.
[[noreturn]] void ExitProcess(int code);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_STANDARD_STREAMS_H_
