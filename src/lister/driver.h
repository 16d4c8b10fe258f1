// The program's front end: banner, usage text, the file check, the options
// and the forums line, then the listing and the shutdown.
#ifndef VINTRELL_LISTER_DRIVER_H_
#define VINTRELL_LISTER_DRIVER_H_

#include <span>
#include <string_view>

#include "lister/lister_state.h"
#include "platform/exit_code.h"
#include "platform/output.h"
#include "platform/standard_streams.h"

namespace vintrell {

// Makes sure standard output can take the listing before anything else is
// opened; a closed descriptor 1 is a run-time write error.
void RedirectOutput();

// Hands everything still buffered to standard output and tests it.
void RestoreOutput(Output& out);

// Runs the whole program on the parameters after the program name (the
// first, when it names the file, as its host name) and
// returns the exit code: 0 after a listing and after the usage text. A
// reported failure or a run-time error ends the process from inside.
ExitCode RunLister(Output& out, ListerState& state, const CommandLine& command_line);

}  // namespace vintrell

#endif  // VINTRELL_LISTER_DRIVER_H_
