#include <new>
#include <string_view>
#include <vector>

#include "fileinfo/messages.h"
#include "housekeeping/tick_count.h"
#include "lister/driver.h"
#include "lister/lister_state.h"
#include "platform/error_codes.h"
#include "platform/output.h"
#include "platform/standard_streams.h"

namespace {

// The run's one state and one output, alive until the process ends: a stop
// anywhere still finds them.
vintrell::ListerState state;
vintrell::StandardOutputSink standard_output(vintrell::OutputBytes::kDosScreen);
vintrell::Output out(standard_output, vintrell::RunTimeErrorStop);

// Memory that cannot be had anywhere is the run time's error 203.
void StopOutOfMemory() { vintrell::RunTimeErrorStop(vintrell::kHeapOverflow); }

}  // namespace

int main(int argc, char** argv) {
  vintrell::PrepareStandardStreams();
  std::set_new_handler(StopOutOfMemory);
  vintrell::SetProgramOutput(&out);
  vintrell::AdjustTickCount();
  vintrell::LastIoError = 0;
  const vintrell::CommandLine command_line =
      vintrell::ReadCommandLine(argc, argv, vintrell::ParameterBytes::kCodePage);
  return vintrell::RunLister(out, state, command_line).value();
}
