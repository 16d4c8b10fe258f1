// The check of a written forum file before it takes its target's place:
// read back, its bytes must be the ones meant. What was meant is kept as a
// digest and a size, so that the check of a file of any size takes the
// same memory.
#ifndef VINTRELL_IMPORT_READ_BACK_H_
#define VINTRELL_IMPORT_READ_BACK_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"

namespace vintrell {

// A 64-bit digest of whole records, in their order.
class RecordDigest {
 public:
  void Add(std::span<const unsigned char, kRecordSize> record);
  bool operator==(const RecordDigest&) const = default;
  std::uint64_t records() const { return records_; }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325;
  std::uint64_t records_ = 0;
};

// Reads the file `host_name` whole into `digest`; returns 0, or the DOS
// code of a failed open or read. A size that is not a whole number of
// records sets `left_over`.
int DigestFile(const std::string& host_name, RecordDigest& digest, bool& left_over);

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_READ_BACK_H_
