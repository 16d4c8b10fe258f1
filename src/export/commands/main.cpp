// vintrell-export: the forum files as JSON Lines, JSON, CSV, SQL, an SQLite
// database or an xlsx spreadsheet; their fields, summary and findings.
//
// Data goes to standard output, or with -o to a file; messages go to
// standard error as "vintrell-export: PATH: reason"; the exit codes are in
// export/io/exit_codes.h. Every failure comes back up to RunExport but two,
// which end the process where they happen: a failed write of the output (4;
// the Output's failure stop, so that no formatting code has to check a
// write) and memory run out (5; the new-handler).
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "export/cli/export_options.h"
#include "export/commands/export_modes.h"
#include "export/commands/health_report.h"
#include "export/io/export_input.h"
#include "export/io/export_messages.h"
#include "export/io/output_file.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/standard_streams.h"
#include "version.h"

namespace vintrell {
namespace {

void StopOnOutputFailure(int code) {
  SayExportProblem("standard output", ExportErrorText(code));
  ExitProcess(kExportOutputError);
}

// The file's sink has said what failed and removed the file.
void StopOnFileOutputFailure(int) { ExitProcess(kExportOutputError); }

// Does what the options ask; returns the exit code and sets `whole` when
// the output is to stand.
ExitCode ExportTo(Output& out, const ExportOptions& options, OutputFile* output_file, bool& whole) {
  if (options.help || options.version) {
    out.Write(options.help ? ExportHelp(kHaveSqlite, kHaveXlsx)
                           : "vintrell-export " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
    out.Finish();
    return kExportSuccess;
  }
  ExitCode code;
  switch (options.mode) {
    case Mode::kExport:
      return ExportRecords(out, options, output_file, whole);
    case Mode::kInfo:
      code = WriteFileInfo(out, options, output_file);
      break;
    case Mode::kFields:
      code = WriteFields(out, options, output_file);
      break;
    case Mode::kCheck:
      // Every FILE is held against the output, and -o's target checked and
      // made, before the report's frame is written; a report with any FILE
      // refused never takes the target's place.
      code = RefuseFilesThatAreOutput(options.files, output_file);
      if (!code) code = PrepareOutput(output_file);
      if (!code) code = CheckFiles(out, options, output_file);
      break;
  }
  // A check's findings are a whole report too.
  whole = !code || (options.mode == Mode::kCheck && code == kCheckFoundSomething);
  return code;
}

ExitCode RunExport(std::span<const std::string_view> arguments) {
  const ParsedExportOptions parsed = ParseExportOptions(arguments, ExpandFilePattern);
  const ExportOptions& options = parsed.options;
  // Records read from a terminal would be waited for until typed.
  const bool reads_terminal =
      !options.help && !options.version &&
      std::find(options.files.begin(), options.files.end(), "-") != options.files.end() &&
      StandardInputIsTerminal();
  if (!parsed.error.empty() || reads_terminal) {
    SayExportProblem("", parsed.error.empty() ? "standard input is a terminal; give FILE or a pipe"
                                              : parsed.error);
    SayExportProblem("", "try 'vintrell-export --help'");
    return kExportUsageError;
  }
  std::optional<OutputFile> output_file;
  if (!options.output.empty() && !options.help && !options.version) {
    output_file.emplace(options.output);
  }
  StandardOutputSink standard_output;
  // The Output lives on the heap: its 64 KiB buffer on the stack would
  // grow the stack past what the process starts with, and under an
  // address-space limit that growth is a crash, not a report.
  const auto out =
      output_file
          ? std::make_unique<Output>(output_file->sink(), StopOnFileOutputFailure, options.line_end)
          : std::make_unique<Output>(standard_output, StopOnOutputFailure, options.line_end);
  SetProgramOutput(out.get());
  bool whole = false;
  ExitCode code = ExportTo(*out, options, output_file ? &*output_file : nullptr, whole);
  SetProgramOutput(nullptr);
  // Only a whole export takes the target's place; the file beside it goes
  // with `output_file` otherwise.
  if (output_file && whole) {
    if (const ExitCode failed = output_file->Commit()) code = failed;
  }
  return code;
}

}  // namespace
}  // namespace vintrell

int main(int argc, char** argv) {
  vintrell::PrepareStandardStreams();
  std::set_new_handler(vintrell::StopExportOutOfMemory);
  const vintrell::CommandLine command_line = vintrell::ReadCommandLine(argc, argv);
  return vintrell::RunExport(command_line.texts).value();
}
