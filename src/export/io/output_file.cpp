/*
 * Carries an export into its target through a file made beside it. PrepareOutput runs Check, which
 * settles the file behind the name and whether it may be replaced, and then Create, unless a
 * library makes the file itself. Write takes the bytes, and Commit ends the job. Create relies on
 * what Check left in written_ and exists_, so Check comes first.
 */
#include "export/io/output_file.h"

#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "platform/error_codes.h"
#include "platform/output_target.h"

namespace vintrell {

// written_ is copied from target_, so target_ must stay declared before it in the class.
OutputFile::OutputFile(std::string_view target, std::string_view program)
    : program_(program),
      target_(NameToOpen(target)),
      written_(target_),
      shown_(ExpandPath(target)) {}

ExitCode OutputFile::Check() {
  OutputTarget found;
  if (const int code = FindOutputTarget(target_, found); code != kNoError) return Refuse(code);
  // Create works from this name, so a target reached through a link has its new file made beside
  // the file the link leads to.
  written_ = found.file;
  switch (found.kind) {
    case OutputTarget::Kind::kMissing:
      return kExportSuccess;
    case OutputTarget::Kind::kDirectory:
      return Fail("Is a directory");
    case OutputTarget::Kind::kOther:
      // Renamed over, a socket, a device or a pipe would be replaced by a
      // file.
      return Fail(
          "is not a regular file (-o replaces a file; a pipe or device is written through "
          "standard output)");
    case OutputTarget::Kind::kRegular:
      break;
  }
  if (found.read_only) return Fail("is read-only (-o replaces only a file that may be written)");
  exists_ = true;
  return kExportSuccess;
}

ExitCode OutputFile::Fail(std::string_view reason) {
  SayProblem(program_, shown_, reason);
  return kExportOutputError;
}

ExitCode OutputFile::Refuse(int code) { return Fail(ExportErrorText(code)); }

ExitCode OutputFile::Create() {
  const int code = file_.Create(written_);
  if (code == kNoError) return kExportSuccess;
  if (code != kAccessDenied) return Refuse(code);
  // The folder, not the file, refuses: say which, and what writes in place
  // instead.
  return Fail("cannot make a file in the folder " + ExpandPath(FolderOfOutput(written_)) +
              " (Access denied" + (exists_ ? "; > writes into the file in place" : "") + ")");
}

ExitCode OutputFile::Commit() {
  if (!file_.exists()) return kExportSuccess;  // written in place
  const int code = file_.Commit();
  return code == kNoError ? kExportSuccess : Refuse(code);
}

int OutputFile::Write(std::string_view bytes) {
  const int code = file_.Write(bytes);
  if (code != kNoError) {
    file_.Discard();
    // The caller gets the error code itself, not the exit code Refuse returns.
    static_cast<void>(Refuse(code));  // the failure stop ends the program
  }
  return code;
}

ExitCode PrepareOutput(OutputFile* output, bool library_makes_it) {
  if (output == nullptr) return kExportSuccess;
  const ExitCode refused = output->Check();
  // When Check passes and a library makes the file, `refused` is 0 and is returned as success.
  return refused || library_makes_it ? refused : output->Create();
}

ExitCode RefuseInputThatIsOutput(std::string_view input, const OutputFile* output) {
  if (!IsAlsoTheOutput(input, output != nullptr ? std::string_view(output->target()) : "")) {
    return kExportSuccess;
  }
  // With -o the message names the target; standard output has no path, so there the input is
  // named.
  if (output != nullptr) {
    SayProblem(output->program(), output->shown(), "is also the input");
  } else {
    SayExportProblem(input == "-" ? std::string(input) : ExpandPath(input), "is also the output");
  }
  return kExportInputError;
}

}  // namespace vintrell
