// The one reader of forum records, for both programs: whole records from an
// open file or stream, up to a block of them at a time, with the bytes that
// follow the last whole record and the result of the read.
#ifndef VINTRELL_FORUMFILE_FORUM_READER_H_
#define VINTRELL_FORUMFILE_FORUM_READER_H_

#include <cstddef>

#include "forumfile/forum_record.h"
#include "platform/host_files.h"

namespace vintrell {

inline constexpr std::size_t kSlotCount = 102;
// What one load asks for at most: 102 records.
inline constexpr std::size_t BlockBytes = kSlotCount * kRecordSize;

// Room for one block of records, slot i at i x 640 bytes.
using RecordSlots = unsigned char[kSlotCount][kRecordSize];

// What one read brought.
struct RecordRun {
  std::size_t records = 0;    // whole records, in the slots from slot 0
  std::size_t left_over = 0;  // bytes read after the last whole record
  int code = 0;               // the DOS code of a failed read, else 0

  std::size_t bytes() const { return records * kRecordSize + left_over; }
};

// Reads up to `wanted` bytes (at most BlockBytes) from where `file` stands
// into `slots`. Fewer arrive only at the file's end, so a run shorter than
// `wanted` means the file or stream has ended.
RecordRun ReadRecords(FileHandle& file, RecordSlots& slots, std::size_t wanted);

// The record in `slot` of `slots`, valid until the slots are read into again.
inline ForumRecord SlotRecord(const RecordSlots& slots, std::size_t slot) {
  return ForumRecord(std::span<const unsigned char, kRecordSize>(slots[slot]));
}

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_FORUM_READER_H_
