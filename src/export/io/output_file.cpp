#include "export/io/output_file.h"

#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "platform/error_codes.h"
#include "platform/output_target.h"

namespace vintrell {

OutputFile::OutputFile(std::string_view target, std::string_view program)
    : program_(program),
      target_(NameToOpen(target)),
      written_(target_),
      shown_(ExpandPath(target)) {}

ExitCode OutputFile::Check() {
  OutputTarget found;
  if (const int code = FindOutputTarget(target_, found); code != kNoError) return Refuse(code);
  written_ = found.file;
  switch (found.kind) {
    case OutputTarget::Kind::kMissing:
      return kExportSuccess;
    case OutputTarget::Kind::kDirectory:
      SayProblem(program_, shown_, "Is a directory");
      return kExportOutputError;
    case OutputTarget::Kind::kOther:
      // Renamed over, a socket, a device or a pipe would be replaced by a
      // file.
      SayProblem(program_, shown_,
                 "is not a regular file (-o replaces a file; a pipe or device is "
                 "written through standard output)");
      return kExportOutputError;
    case OutputTarget::Kind::kRegular:
      break;
  }
  if (found.read_only) {
    SayProblem(program_, shown_, "is read-only (-o replaces only a file that may be written)");
    return kExportOutputError;
  }
  exists_ = true;
  return kExportSuccess;
}

ExitCode OutputFile::Refuse(int code) {
  SayProblem(program_, shown_, ExportErrorText(code));
  return kExportOutputError;
}

ExitCode OutputFile::Create() {
  const int code = file_.Create(written_);
  if (code == kNoError) return kExportSuccess;
  if (code == kAccessDenied) {
    // The folder, not the file, refuses: say which, and what writes in
    // place instead.
    const std::string hint = exists_ ? "; > writes into the file in place" : "";
    SayProblem(program_, shown_,
               "cannot make a file in the folder " + ExpandPath(FolderOfOutput(written_)) +
                   " (Access denied" + hint + ")");
    return kExportOutputError;
  }
  return Refuse(code);
}

ExitCode OutputFile::Commit() {
  if (!file_.exists()) return kExportSuccess;  // written in place
  const int code = file_.Commit();
  return code == kNoError ? kExportSuccess : Refuse(code);
}

int OutputFile::FileSink::Write(std::string_view bytes) {
  const int code = owner_.file_.Write(bytes);
  if (code != kNoError) {
    owner_.file_.Discard();
    SayProblem(owner_.program_, owner_.shown_, ExportErrorText(code));
  }
  return code;
}

ExitCode PrepareOutput(OutputFile* output, bool library_makes_it) {
  if (output == nullptr) return kExportSuccess;
  const ExitCode refused = output->Check();
  return refused || library_makes_it ? refused : output->Create();
}

ExitCode RefuseInputThatIsOutput(std::string_view input, const OutputFile* output) {
  if (!IsAlsoTheOutput(input, output != nullptr ? std::string_view(output->target()) : "")) {
    return kExportSuccess;
  }
  if (output != nullptr) {
    SayProblem(output->program(), output->shown(), "is also the input");
  } else {
    SayExportProblem(input == "-" ? std::string(input) : ExpandPath(input), "is also the output");
  }
  return kExportInputError;
}

}  // namespace vintrell
