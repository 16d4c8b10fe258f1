#include "export/output_file.h"

#include <optional>

#include "export/exporter.h"
#include "export/export_messages.h"
#include "fileinfo/error_text.h"
#include "platform/error_codes.h"

namespace vintrell {

OutputFile::OutputFile(std::string_view target, std::string_view program)
    : program_(program), target_(NameToOpen(target)), shown_(ExpandPath(target)) {}

int OutputFile::Check(FileHandle* input) {
  // The target opened by its exact name, as the rename will reach it: a
  // name that only A to Z folding would find is another, new file.
  FileHandle existing;
  OpenFileStatus status;
  const int opened = OpenForReading(target_, existing, StreamWait::kNoWait, &status);
  if (opened == kFileNotFound) return 0;
  if (opened != kNoError) {
    const std::optional<DirectoryEntry> entry = ProbeEntry(target_);
    if (entry && (entry->attributes & kDirectoryAttribute) != 0) {
      SayProblem(program_, shown_, "Is a directory");
      return kExportOutputError;
    }
    // A file that cannot be read may still be replaced: the folder decides.
    return 0;
  }
  exists_ = true;
  identity_ = status.identity;
  if (input != nullptr) {
    if (const int refused = RefuseInput(*input); refused != 0) return refused;
  }
  if (!status.regular) {
    // Renamed over, a device or a pipe would be replaced by a file.
    SayProblem(program_, shown_,
               "is not a regular file (-o replaces a file; a pipe or device is "
               "written through standard output)");
    return kExportOutputError;
  }
  return 0;
}

int OutputFile::RefuseInput(FileHandle& input) {
  OpenFileStatus read;
  if (!exists_ || StatOpenFile(input, read) != kNoError || read.identity != identity_) return 0;
  SayProblem(program_, shown_, "is also the input");
  return kExportInputError;
}

int OutputFile::RefuseInputNamed(const std::string& file) {
  if (!exists_ || file == "-") return 0;  // standard input is no name
  std::string resolved;
  FileHandle input;
  if (ResolveName(NameToOpen(file), resolved) != kNoError ||
      OpenForReading(resolved, input, StreamWait::kNoWait) != kNoError) {
    return 0;
  }
  return RefuseInput(input);
}

int OutputFile::Create() {
  const int code = file_.Create(target_);
  if (code == kNoError) return 0;
  SayProblem(program_, shown_, ErrorText(code).view());
  return kExportOutputError;
}

int OutputFile::Commit() {
  if (!file_.exists()) return 0;  // written in place
  const int code = file_.Commit();
  if (code == kNoError) return 0;
  SayProblem(program_, shown_, ErrorText(code).view());
  return kExportOutputError;
}

int OutputFile::FileSink::Write(std::string_view bytes) {
  const int code = owner_.file_.Write(bytes);
  if (code != kNoError) {
    owner_.file_.Discard();
    SayProblem(owner_.program_, owner_.shown_, ErrorText(code).view());
  }
  return code;
}

}  // namespace vintrell
