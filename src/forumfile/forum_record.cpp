/*
 * Turns a length-prefixed field into a view clamped to the record: a 255 stored at offset 598
 * gives min(255, 640 - 599) = 41.
 */
#include "forumfile/forum_record.h"

#include <algorithm>

namespace vintrell {

std::string_view RecordText(std::span<const unsigned char, kRecordSize> record, FieldPlace field) {
  const std::size_t first = field.offset + 1;
  const std::size_t stored_length = record[field.offset];
  const std::size_t length = std::min(stored_length, kRecordSize - first);
  return {reinterpret_cast<const char*>(record.data() + first), length};
}

}  // namespace vintrell
