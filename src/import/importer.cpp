#include "import/importer.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "export/io/exit_codes.h"
#include "export/io/export_input.h"
#include "export/io/output_file.h"
#include "fileinfo/error_text.h"
#include "import/import_options.h"
#include "import/read_back.h"
#include "import/row_import.h"
#include "platform/error_codes.h"
#include "platform/output.h"
#include "platform/standard_streams.h"
#include "version.h"

namespace vintrell {
namespace {

constexpr std::string_view kHelp =
    "usage: vintrell-import [-f jsonl|json|csv|sqlite] [-e CODEPAGE] [--table T] -o FORUMS.DB "
    "[FILE]\n"
    "Makes the forum file FORUMS.DB from the rows of FILE (or - or none: standard\n"
    "input), as vintrell-export writes them: a record a row, in the order given.\n"
    "A row with Raw starts from those 640 bytes and only the fields whose value\n"
    "differs from what the exporter writes for them change; without Raw a record\n"
    "is built from its fields, other bytes zero. Every value that cannot be stored\n"
    "is said, and then nothing is written.\n"
    "\n"
    "  -f, --format FORMAT    jsonl (default), json, csv (any delimiter, with its\n"
    "                         header row) or sqlite (a database file)\n"
    "  -e, --encoding PAGE    code page of the file's texts: cp437 (default), cp850,\n"
    "                         cp852, cp865, cp866 or latin1\n"
    "      --table NAME       -f sqlite: the table to read (default forums)\n"
    "  -o, --output FILE      the forum file to write, which appears only when whole\n"
    "                         and read back\n"
    "  -h, --help             this text\n"
    "      --version          the program's version\n"
    "\n"
    "Exit codes: 0 success, 1 usage error or unknown columns, 2 the input cannot be\n"
    "read or is the output, 3 a row or value cannot be used, 4 the output cannot be\n"
    "written, 5 not enough memory.\n";

// The file's sink has said what failed and removed the file.
void StopOnFileOutputFailure(int) { ExitProcess(kExportOutputError); }

// While it lives, `out` is the program output.
class ProgramOutputScope {
 public:
  explicit ProgramOutputScope(Output& out) { SetProgramOutput(&out); }
  ProgramOutputScope(const ProgramOutputScope&) = delete;
  ProgramOutputScope& operator=(const ProgramOutputScope&) = delete;
  ~ProgramOutputScope() { SetProgramOutput(nullptr); }
};

// The written file, closed (where a late write failure shows) and read
// back before it takes the target's place; Windows lets no one read a file
// open for writing.
ExitCode CheckWritten(OutputFile& output, const RecordDigest& meant) {
  if (const int closed = output.file().Close(); closed != kNoError) {
    SayImportProblem(output.shown(), ExportErrorText(closed));
    return kExportOutputError;
  }
  RecordDigest written;
  bool left_over = false;
  const int code = DigestFile(output.file().name(), written, left_over);
  if (code != kNoError) {
    SayImportProblem(output.shown(), "cannot be read back: " + ExportErrorText(code));
    return kExportOutputError;
  }
  if (left_over || !(written == meant)) {
    SayImportProblem(output.shown(),
                     "the file written reads back otherwise; it was not put in place");
    return kExportOutputError;
  }
  return kExportSuccess;
}

ExitCode Import(const ImportOptions& options) {
  FileHandle input;
  std::string path;
  OutputFile output(options.output, kImporterName);
  if (const ExitCode refused = output.Check()) return refused;
  // The output rule: the input is never the output, by any name.
  if (options.format == ImportFormat::kSqlite) {
    path = ExpandPath(options.file);
    if (const ExitCode refused = RefuseFilesThatAreOutput({&options.file, 1}, &output)) {
      return refused;
    }
  } else if (const ExitCode failed = OpenInputFile(options.file, &output, input, path)) {
    return failed;
  }
  // The file's Output is the program output from before the file is made
  // until it takes the target's place: memory run out on the way abandons
  // it, which removes the file (StopImportOutOfMemory).
  const auto out = std::make_unique<Output>(output.sink(), StopOnFileOutputFailure, "\n");
  const ProgramOutputScope scope(*out);
  if (const ExitCode failed = output.Create()) return failed;
  RecordDigest digest;
  // The file beside the target goes with `output` on every failure.
  if (const ExitCode code = ImportRows(options, input, path, *out, digest)) return code;
  out->Finish();
  if (const ExitCode failed = CheckWritten(output, digest)) return failed;
  if (const ExitCode failed = output.Commit()) return failed;
  if (digest.records() > kMostDosRecords) {
    SayImportProblem(output.shown(), "warning: " + std::to_string(digest.records()) +
                                         " records, more than the DOS program counts (" +
                                         std::to_string(kMostDosRecords) + ")");
  }
  return kExportSuccess;
}

}  // namespace

void StopImportOutOfMemory() {
  // Whatever the file's removal might ask for is not to call here again.
  std::set_new_handler(nullptr);
  AbandonProgramOutput();
  WriteStandardErrorLine("vintrell-import: not enough memory");
  ExitProcess(kExportMemoryError);
}

ExitCode RunImport(std::span<const std::string_view> arguments) {
  const ParsedImportOptions parsed = ParseImportOptions(arguments);
  const ImportOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    SayImportProblem("", parsed.error);
    SayImportProblem("", "try 'vintrell-import --help'");
    return kExportUsageError;
  }
  if (options.help || options.version) {
    StandardOutputSink sink;
    const auto out = std::make_unique<Output>(
        sink,
        [](int code) {
          SayImportProblem("standard output", ExportErrorText(code));
          ExitProcess(kExportOutputError);
        },
        "\n");
    out->Write(options.help ? kHelp
                            : "vintrell-import " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
    out->Finish();
    return kExportSuccess;
  }
  return Import(options);
}

}  // namespace vintrell
