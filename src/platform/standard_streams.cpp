// What the standard streams do alike on every host, built on each host's
// own writes.
#include "platform/standard_streams.h"

#include <cstdlib>
#include <cstring>

namespace vintrell {
namespace {

// The one output of the run, for the process's end to flush.
Output* program_output = nullptr;

}  // namespace

void WriteStandardErrorLine(std::string_view line) {
  // One write where it fits, so that lines of several programs on one
  // stream do not interleave; a buffer on the stack, as memory may be out.
  char buffer[1024];
  if (line.size() < sizeof buffer) {
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    WriteStandardError(std::string_view(buffer, line.size() + 1));
    return;
  }
  WriteStandardError(line);
  WriteStandardError("\n");
}

void SetProgramOutput(Output* out) { program_output = out; }

void AbandonProgramOutput() {
  if (program_output != nullptr) program_output->Abandon();
  program_output = nullptr;
}

void FlushProgramOutput() {
  if (program_output != nullptr) program_output->Flush();
}

void ExitProcess(ExitCode code) {
  FlushProgramOutput();
  std::exit(code.value());
}

}  // namespace vintrell
