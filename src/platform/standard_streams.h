// The process's standard streams and its end.
#ifndef VINTRELL_PLATFORM_STANDARD_STREAMS_H_
#define VINTRELL_PLATFORM_STANDARD_STREAMS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console_text.h"
#include "platform/exit_code.h"
#include "platform/output.h"

namespace vintrell {

// What a program's output bytes are, for a console that shows text.
enum class OutputBytes {
  kUtf8,  // the exporter's
  // The lister's: the records' code page (the OEM code page on Windows),
  // shown as the DOS screen showed it, control bytes as glyphs.
  kDosScreen,
};

// Writes to the standard output, whatever the shell made of it: a terminal,
// a file, a device or a pipe, byte for byte (the program writes its own line
// ends; no host translation adds any). On Windows a console takes text, not
// bytes: there the bytes are decoded as `bytes` says and written as text
// (console_text.h), whatever code page the console has. A pipe closed by
// its reader ends the program quietly: SIGPIPE's default on POSIX, exit 101
// on Windows and where the parent ignores SIGPIPE.
class StandardOutputSink : public Sink {
 public:
  explicit StandardOutputSink(OutputBytes bytes = OutputBytes::kUtf8);
  int Write(std::string_view bytes) override;

 private:
  ConsoleText text_;
};

// Called first by each program. A standard stream that the parent left
// closed is held by a stand-in that fails as the closed stream would, so
// that no file the program opens can land on it: a closed output would
// otherwise write into whatever was opened next. A write past a file-size
// limit fails as any other write does, instead of ending the process
// without a word.
void PrepareStandardStreams();

// Returns 0 when standard output is open for writing, else the DOS code to
// stop with. Checked before anything else is opened: a closed descriptor 1
// would otherwise be handed to the next file the program opens.
int CheckStandardOutput();

// True when standard input is a terminal (on Windows a console): a reader
// of it would wait for bytes typed by hand.
bool StandardInputIsTerminal();

// Writes `bytes` to standard error as they are (on a Windows console,
// UTF-8 decoded as text), ignoring failures: each host's own write.
void WriteStandardError(std::string_view bytes);

// Writes `line` and a line end to standard error, ignoring failures: it is
// the channel of last resort. It allocates nothing, so it serves when memory
// has run out.
void WriteStandardErrorLine(std::string_view line);

// What a program compares its parameters with, and so the bytes it wants.
enum class ParameterBytes {
  // The records' texts: the lister's options and forum list. On Windows the
  // OEM code page, converted from the wide command line.
  kCodePage,
  // Host names (host_files.h): the exporter's. UTF-8 on Windows.
  kHostNames,
};

// The parameters after the program's name (none when the host gave not even
// the name), each as the program compares it and as a host name
// (host_files.h), side by side. On POSIX both are `argv`'s bytes. On Windows
// they come from the wide command line (GetCommandLineW), `argv` unread: the
// texts in `bytes`, the host names in UTF-8 from the wide original, so that
// any character of a path works.
struct CommandLine {
  std::vector<std::string_view> texts;
  std::vector<std::string> host_names;
  // What `texts` views where the host converted them.
  std::vector<std::string> converted;
};
CommandLine ReadCommandLine(int argc, char** argv,
                            ParameterBytes bytes = ParameterBytes::kHostNames);

// True when `parameter` is the host's own way of asking a program for its
// usage: "/?" on Windows; none on POSIX, where "/?" is a path.
bool IsHostHelpRequest(std::string_view parameter);

// Names the output that the end of the process flushes: the program's
// standard output, set at start; null when there is none.
void SetProgramOutput(Output* out);

// Abandons the program output (Output::Abandon) and names none, so that the
// end of the process flushes nothing: for a stop that leaves the output
// unfinished.
void AbandonProgramOutput();

// Hands what the program output holds to its sink, unless a write to it has
// already failed. Called before a run-time error is reported, so that the
// report follows everything written before it.
void FlushProgramOutput();

// Ends the process with `code`, after flushing the program output.
[[noreturn]] void ExitProcess(ExitCode code);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_STANDARD_STREAMS_H_
