/*
 * Caps a read at one block and splits the byte count that arrived: 1300 bytes give 2 whole records
 * and 20 left over.
 */
#include "forumfile/forum_reader.h"

#include <algorithm>

namespace vintrell {

RecordRun ReadRecords(FileHandle& file, RecordSlots& slots, std::size_t wanted) {
  RecordRun run;
  std::size_t got = 0;
  if (wanted > 0) {
    run.code = ReadFile(file, reinterpret_cast<char*>(slots), std::min(wanted, BlockBytes), got);
  }
  run.records = got / kRecordSize;
  run.left_over = got % kRecordSize;
  return run;
}

}  // namespace vintrell
