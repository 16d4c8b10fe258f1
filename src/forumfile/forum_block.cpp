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

void NewForumBlock(ForumBlock*& block, FileInfo& info) {
  block = new (std::nothrow) ForumBlock{};
  if (block == nullptr) RunTimeErrorStop(kHeapOverflow);
  block->Info = &info;
}

void OpenForumFile(Output& out, ForumBlock& block, std::string_view name) {
  const std::string path = LowerPath(ExpandPath(name));
  // The program's texts hold 255 characters; a cut path would name another file.
  if (path.size() > kMaxTextLength) {
    StopWithMessage(out, LongText(";path too long"), kReportedFailureExitCode);
  }
  FileInfo& info = *block.Info;
  DescribeFile(info, LongText(path), LongText());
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
  FileHandle file;
  if (CheckIo(OpenForReading(full_name.view(), file))) {
    const std::string message = std::string(";problem opening ") + kOutsideText + ";# $";
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, full_name.view());
  }
  CheckedByPlatform(SeekFile(file, info.ReadPos));
  // Only the described size is read: a file that grew since it was counted
  // is listed as counted.
  const auto left = static_cast<std::uint64_t>(std::max<std::int64_t>(info.Size - info.ReadPos, 0));
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(BlockBytes, left));
  std::size_t bytes_read = 0;
  if (wanted > 0) {
    CheckedByPlatform(ReadFile(file, reinterpret_cast<char*>(block.Records), wanted, bytes_read));
  }
  if (CheckIo(CloseFile(file))) {
    const std::string message = std::string(";problem closing ") + kOutsideText + ";# $";
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, full_name.view());
  }
  // The position moves by whole records only, so a partial record at a
  // changed end is never taken for the start of the next one.
  const std::size_t whole = bytes_read - bytes_read % kRecordSize;
  block.FirstIndex = static_cast<std::uint64_t>(info.ReadPos) / kRecordSize;
  info.ReadPos += static_cast<std::int64_t>(whole);
  block.EndIndex = static_cast<std::uint64_t>(info.ReadPos) / kRecordSize;
  block.Current = 0;
  if (whole == 0 && !AtEndOfFile(info)) {
    // The file shrank after it was counted: asking again would never end.
    const std::string message = std::string(";") + kOutsideText + " changed while being read";
    StopWithMessage(out, LongText(message), kReportedFailureExitCode, full_name.view());
  }
}

bool BlockDone(const ForumBlock& block) {
  return block.Current >= block.EndIndex - block.FirstIndex;
}

bool FileDone(const ForumBlock& block) { return BlockDone(block) && AtEndOfFile(*block.Info); }

ForumRecord SlotRecord(const ForumBlock& block, std::size_t slot) {
  return ForumRecord(std::span<const unsigned char, kRecordSize>(block.Records[slot]));
}

void FreeForumBlock(ForumBlock*& block) {
  delete block;
  block = nullptr;
}

}  // namespace vintrell
