#include "export/io/export_input.h"

#include <algorithm>

#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "export/io/output_file.h"
#include "platform/error_codes.h"

namespace vintrell {
namespace {

constexpr std::string_view kFolderReason = "Is a directory";
constexpr std::string_view kChanged = "changed while being read";

// Finds FILE as the exporter opens it: as typed, relative names relative,
// then as DOS finds names. Returns ResolveName's code.
int FindInput(const std::string& file, std::string& name, std::string& resolved) {
  // A relative name is opened as such: made absolute it may be too long
  // for the host, and it is made absolute only to be shown.
  name = NameToOpen(file);
  return ResolveName(name, resolved);
}

}  // namespace

ExitCode RefuseFilesThatAreOutput(std::span<const std::string> files, const OutputFile* output) {
  for (const std::string& file : files) {
    std::string name;
    std::string resolved = file;
    if (file != "-" && FindInput(file, name, resolved) != kNoError) continue;
    if (const ExitCode refused = RefuseInputThatIsOutput(resolved, output)) {
      return refused;
    }
  }
  return kExportSuccess;
}

ExitCode OpenInputFile(const std::string& file, const OutputFile* output, FileHandle& handle,
                       std::string& path, bool* is_output) {
  // Who speaks of an input: the program whose output it would be.
  const std::string_view program = output != nullptr ? output->program() : kExporterName;
  const auto fail = [&](std::string_view reason) {
    SayProblem(program, path, reason);
    return kExportInputError;
  };
  const auto refused = [&](std::string_view input) {
    const ExitCode code = RefuseInputThatIsOutput(input, output);
    if (code && is_output != nullptr) *is_output = true;
    return code;
  };
  if (file == "-") {
    // Not the literal: GCC 12 misreads its copy as overlapping (-Wrestrict)
    // under Debian's fortified flags.
    path = file;
    if (const ExitCode code = refused(file)) return code;
    const int code = OpenStandardInput(handle);
    if (code == kInvalidHandle) return fail("standard input is not open for reading");
    return code == kNoError ? kExportSuccess : fail(ExportErrorText(code));
  }
  std::string name;
  std::string resolved;
  int code = FindInput(file, name, resolved);
  // Opened, a serial port's read waits for ever and NUL's gives no records.
  if (IsReservedDevice(name)) {
    path = ExpandPath(name);
    return fail("is a device (a name reserved in every folder), not a file");
  }
  path = ExpandPath(code == kNoError ? resolved : name);
  if (code == kNoError) {
    if (const ExitCode is = refused(resolved)) return is;
    // A named pipe or a device is read as a stream: to its end, waiting.
    code = OpenForReading(resolved, handle, StreamWait::kWait);
  }
  if (code == kNoError) return kExportSuccess;
  // The host refuses to open a folder as it refuses a protected file; the
  // user is told which of the two it was.
  const std::optional<DirectoryEntry> entry =
      code == kAccessDenied ? ProbeEntry(path) : std::nullopt;
  const bool folder = entry && (entry->attributes & kDirectoryAttribute) != 0;
  return fail(folder ? kFolderReason : ExportErrorText(code));
}

ExitCode ExportInput::Open(const std::string& file, const OutputFile* output) {
  if (const ExitCode failed = OpenInputFile(file, output, handle_, path_, &is_output_)) {
    return failed;
  }
  if (StatOpenFile(handle_, status_) != kNoError) status_ = OpenFileStatus{};
  // A folder as standard input opens, and fails only at its first read.
  if (status_.directory) return Fail(kFolderReason);
  if (status_.regular) described_ = status_.size;
  return kExportSuccess;
}

ExitCode ExportInput::ReadBlock(std::size_t& records) {
  records = 0;
  if (cut_short_) return Fail(kChanged);
  if (ended_) return kExportSuccess;
  const std::size_t wanted = described_
                                 ? static_cast<std::size_t>(std::min<std::int64_t>(
                                       static_cast<std::int64_t>(BlockBytes), *described_ - size_))
                                 : BlockBytes;
  if (wanted == 0) {
    ended_ = true;
    // Rewritten in place at the same size, a file reads to its described
    // end: only its status, taken once more after the last read, tells.
    OpenFileStatus after;
    const bool same = StatOpenFile(handle_, after) == kNoError &&
                      after.identity == status_.identity && after.version == status_.version;
    return same ? kExportSuccess : Fail(kChanged);
  }
  if (!block_) block_ = std::make_unique<Block>();
  const RecordRun run = ReadRecords(handle_, block_->slots, wanted);
  if (run.code != kNoError) return Fail(ExportErrorText(run.code));
  size_ += static_cast<std::int64_t>(run.bytes());
  records = run.records;
  if (run.bytes() < wanted) {  // the end: a read fills all it can
    ended_ = true;
    // A regular file that no longer holds what it held when opened: the
    // records this read brought are handed out first and the next read
    // fails; a read that brought none fails now, or the caller would take
    // it for the end.
    if (described_) {
      cut_short_ = true;
      if (records == 0) return Fail(kChanged);
    }
  }
  return kExportSuccess;
}

ExitCode ExportInput::Fail(std::string_view reason) {
  SayExportProblem(path_, reason);
  return kExportInputError;
}

}  // namespace vintrell
