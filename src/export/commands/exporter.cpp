#include "export/commands/exporter.h"

#include <algorithm>
#include <memory>
#include <string>

#include "export/cli/export_options.h"
#include "export/commands/field_table.h"
#include "export/commands/file_info.h"
#include "export/commands/health_report.h"
#include "export/commands/record_export.h"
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

ExitCode WriteHelpOrVersion(Output& out, const ExportOptions& options) {
  if (options.help) {
    out.Write(ExportHelp(kHaveSqlite, kHaveXlsx));
  } else {
    out.Write("vintrell-export " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
  }
  out.Finish();
  return kExportSuccess;
}

// --check: every FILE is held against the output, and -o's target checked
// and made, before the report's frame is written; a report with any FILE
// refused never takes the target's place.
ExitCode CheckTo(Output& out, const ExportOptions& options, OutputFile* output_file) {
  if (const ExitCode refused = RefuseFilesThatAreOutput(options.files, output_file)) {
    return refused;
  }
  if (output_file != nullptr) {
    if (const ExitCode failed = output_file->Prepare(false)) return failed;
  }
  return CheckFiles(out, options, output_file);
}

// Does what the options ask; returns the exit code and sets `whole` when
// the output is to stand. With -o, `output_file` is the target, checked
// against the input and made beside it before anything is written.
ExitCode ExportTo(Output& out, const ExportOptions& options, OutputFile* output_file, bool& whole) {
  whole = false;
  if (options.help || options.version) return WriteHelpOrVersion(out, options);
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
      code = CheckTo(out, options, output_file);
      // A check's findings are a whole report too.
      whole = code == kCheckFoundSomething;
      break;
  }
  whole |= !code;
  return code;
}

}  // namespace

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
  // The Output lives on the heap: its 64 KiB buffer on the stack would
  // grow the stack past what the process starts with, and under an
  // address-space limit that growth is a crash, not a report.
  bool whole = false;
  if (!options.output.empty() && !options.help && !options.version) {
    OutputFile output_file(options.output);
    const auto out =
        std::make_unique<Output>(output_file.sink(), StopOnFileOutputFailure, options.line_end);
    SetProgramOutput(out.get());
    ExitCode code = ExportTo(*out, options, &output_file, whole);
    SetProgramOutput(nullptr);
    // Only a whole export takes the target's place; the file beside it
    // goes with `output_file` otherwise.
    if (whole) {
      if (const ExitCode failed = output_file.Commit()) code = failed;
    }
    return code;
  }
  StandardOutputSink sink;
  const auto out = std::make_unique<Output>(sink, StopOnOutputFailure, options.line_end);
  SetProgramOutput(out.get());
  const ExitCode code = ExportTo(*out, options, nullptr, whole);
  SetProgramOutput(nullptr);
  return code;
}

}  // namespace vintrell
