// The reader of FORUMS.DB. It checks that the file exists and holds a whole
// number of records, reports the count, and loads the records into one
// ForumBlock, up to 102 at a time. Each load opens the file afresh,
// positions it, reads once and closes it: no file stays open between loads,
// and the file is only ever opened for reading.
//
// Foreseen failures (a missing file, a size that is not a whole number of
// records, a failed open or close, a file that shrank or was replaced while
// being listed) stop the program with their message and exit code 1.
#ifndef VINTRELL_FORUMFILE_FORUM_BLOCK_H_
#define VINTRELL_FORUMFILE_FORUM_BLOCK_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileinfo/file_info.h"
#include "forumfile/forum_reader.h"
#include "forumfile/forum_record.h"
#include "platform/host_files.h"
#include "platform/output.h"

namespace vintrell {

struct ForumBlock {
  // Slot 0 holds the first record of the last load; slots past that load's
  // records keep what they held before.
  RecordSlots Records;
  FileInfo* Info;  // the forum file's description; not owned
  // Counts and indexes are 64-bit: any file a host can hold lists whole.
  std::uint64_t RecordCount;
  std::uint64_t FirstIndex;  // file index of the record in slot 0
  std::uint64_t EndIndex;    // one past the last record loaded
  std::uint32_t Current;     // the slot being listed
};

// Allocates a zero-filled block linked to `info` into `block`; stops the
// program with the out-of-memory run-time error when that cannot be met.
void NewForumBlock(std::unique_ptr<ForumBlock>& block, FileInfo& info);

// The forum file as the host name `name` names it: expanded to a full
// path, and resolved once, as typed (ResolveName's code and name; the
// expanded name where none was found).
struct ForumFileName {
  std::string expanded;
  std::string host_name;
  int code = 0;
};
ForumFileName FindForumFile(std::string_view name);

// Describes the file found (shown lower-cased), checks it and writes the
// record-count line, or stops the program.
void OpenForumFile(Output& out, ForumBlock& block, const ForumFileName& name);

// Loads the next records from the read position into the slots from slot 0.
void ReadForumBlock(Output& out, ForumBlock& block);

// True when every record of the last load has been listed.
bool BlockDone(const ForumBlock& block);

// True when the block is done and the read position has reached the size.
bool FileDone(const ForumBlock& block);

// The record in `slot`, valid until the next load.
inline ForumRecord SlotRecord(const ForumBlock& block, std::size_t slot) {
  return SlotRecord(block.Records, slot);
}

// Releases the block and sets `block` to null.
void FreeForumBlock(std::unique_ptr<ForumBlock>& block);

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_FORUM_BLOCK_H_
