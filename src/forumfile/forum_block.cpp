#include "forumfile/forum_block.h"

#include <algorithm>
#include <new>
#include <string>

#include "fileinfo/messages.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// Positioning and reading are checked by the platform: a failure is a
// run-time error, not a reported one.
void CheckedByPlatform(int code) {
  if (code != kNoError) RunTimeErrorStop(code);
}

std::string LowerPath(std::string path) {
  for (char& c : path) c = LowerChar(c);
  return path;
}

}  // namespace

void NewForumBlock(std::unique_ptr<ForumBlock>& block, FileInfo& info) {
  block.reset(new (std::nothrow) ForumBlock{});
  if (block == nullptr) RunTimeErrorStop(kHeapOverflow);
  block->Info = &info;
}

ForumFileName FindForumFile(std::string_view name) {
  ForumFileName found;
  found.expanded = ExpandPath(name);
  found.code = ResolveName(found.expanded, found.host_name);
  if (found.code != kNoError) found.host_name = found.expanded;
  return found;
}

void OpenForumFile(Output& out, ForumBlock& block, const ForumFileName& name) {
  const std::string& expanded = name.expanded;
  // What is shown, and what the program's texts hold: lower-cased, in the
  // records' code page.
  const std::string shown = LowerPath(ShownName(expanded));
  // The program's texts hold 255 characters; a cut path would name another file.
  if (shown.size() > kMaxTextLength) {
    StopWithMessage(out, LongText(";path too long"), kReportedFailureExitCode);
  }
  // Resolved once, as typed: every load reopens this name, so no load looks
  // through the directory again, and folding first could find a twin.
  // A name that resolves to nothing (missing, or a pattern) is probed as it
  // stands; folders that cannot be searched stop here, before anything is
  // counted.
  const std::string& host_name = name.host_name;
  const int resolved = name.code;
  if (resolved != kFileNotFound && resolved != kPathNotFound && CheckIo(resolved)) {
    const std::string message = std::string(";problem opening ") + kOutsideText + ";# $";
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, shown);
  }
  FileInfo& info = *block.Info;
  DescribeFile(info, LongText(shown), host_name);
  const LongText full_name = FullFileName(info);
  if (!info.Exists) {
    const std::string message = std::string(";") + kOutsideText + " not found";
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, full_name.view());
  }
  if (info.Size % static_cast<std::int64_t>(kRecordSize) != 0) {
    LongText message(";invalid size;   ");
    message.Append(IntText(info.Size, 8).view());
    message.Append(" bytes;   ");
    message.Append(RealText(info.Size, static_cast<std::int64_t>(kRecordSize), 5, 3).view());
    message.Append(" records");
    StopWithMessage(out, message, kReportedFailureExitCode);
  }
  block.RecordCount = static_cast<std::uint64_t>(info.Size) / kRecordSize;
  out.Write(full_name.view());
  out.Write(", ");
  out.Write(IntText(static_cast<std::int64_t>(block.RecordCount), 0).view());
  out.Write(" records");
  out.EndLine();
}

void ReadForumBlock(Output& out, ForumBlock& block) {
  FileInfo& info = *block.Info;
  const LongText full_name = FullFileName(info);
  const auto stop_with = [&](std::string_view before, std::string_view after) {
    const std::string message = std::string(before) + kOutsideText + std::string(after);
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, full_name.view());
  };
  FileHandle file;
  OpenFileStatus status;
  // The volume is asked once a listing: by the probe, else the first load.
  const FileIdentity* counted = info.Identity ? &*info.Identity : nullptr;
  if (CheckIo(OpenForReading(info.HostName, file, StreamWait::kNoWait, &status, counted))) {
    stop_with(";problem opening ", ";# $");
  }
  // Every load must read the file that was counted, as it was counted: not
  // another made or renamed into its place since, nor the same one
  // rewritten. Where the probe could not tell which file it found, the
  // first load's stands for it.
  if (!info.Identity) info.Identity = status.identity;
  if (*info.Identity != status.identity || info.Version != status.version) {
    stop_with(";", " changed while being read");
  }
  // A stream or a device has no size to count: it is refused as a folder is.
  if (!status.regular) {
    CheckIo(kAccessDenied);
    stop_with(";problem opening ", ";# $");
  }
  CheckedByPlatform(SeekFile(file, info.ReadPos));
  const auto left = static_cast<std::uint64_t>(std::max<std::int64_t>(info.Size - info.ReadPos, 0));
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(BlockBytes, left));
  const RecordRun run = ReadRecords(file, block.Records, wanted);
  CheckedByPlatform(run.code);
  if (CheckIo(CloseFile(file))) stop_with(";problem closing ", ";# $");
  // Fewer bytes than the counted size promises: the file changed under the
  // read, and what did arrive may be of another file.
  if (run.bytes() < wanted) stop_with(";", " changed while being read");
  block.FirstIndex = static_cast<std::uint64_t>(info.ReadPos) / kRecordSize;
  info.ReadPos += static_cast<std::int64_t>(wanted);
  block.EndIndex = static_cast<std::uint64_t>(info.ReadPos) / kRecordSize;
  block.Current = 0;
}

bool BlockDone(const ForumBlock& block) {
  return block.Current >= block.EndIndex - block.FirstIndex;
}

bool FileDone(const ForumBlock& block) { return BlockDone(block) && AtEndOfFile(*block.Info); }

void FreeForumBlock(std::unique_ptr<ForumBlock>& block) { block.reset(); }

}  // namespace vintrell
