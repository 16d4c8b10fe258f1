// Builds FORUMS.DB records and files for tests, the example and the
// benchmarks. Fields are set by name; byte surgery helpers make the malformed
// records that a well-formed builder would refuse to write.
#ifndef VINTRELL_TESTS_RECORD_BUILDER_H_
#define VINTRELL_TESTS_RECORD_BUILDER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forumfile/forum_record.h"
#include "forumfile/record_writing.h"

namespace vintrell {

// One field's value by its name in kFields: a text for a text field, a byte
// for the others.
struct FieldValue {
  FieldValue(std::string_view field, std::string_view text)
      : name(field), text(text), is_text(true) {}
  FieldValue(std::string_view field, int byte) : name(field), byte(byte) {}

  std::string_view name;
  std::string text;
  int byte = 0;
  bool is_text = false;
};

// Returns the 640 bytes of a record holding `values`, which read like the
// record: BuildRecord({{"ForumName", "Sample"}, {"GoWord", "samples"}}).
// Fields not given and uninterpreted bytes are 0; a text longer than its
// field's room keeps what fits. A name without a row, or a value of the
// wrong kind, stops the program: it is a fault in the caller.
RecordBytes BuildRecord(const std::vector<FieldValue>& values);

// Stores `text` at `field` with its length byte, keeping what fits the room.
void SetText(RecordBytes& record, FieldPlace field, std::string_view text);

// Sets one raw byte, for length bytes that lie and other malformed records.
void SetByte(RecordBytes& record, std::size_t offset, std::uint8_t value);

// Joins records into the bytes of a FORUMS.DB file.
std::string FileBytes(const std::vector<RecordBytes>& records);

// The runs of bytes no kFields row reads, in offset order: byte 0, the gaps
// between fields and the record's tail. Tests take a byte no field reads
// from here, so that a field added in a gap moves only these.
std::vector<FieldPlace> UnreadRuns();

}  // namespace vintrell

#endif  // VINTRELL_TESTS_RECORD_BUILDER_H_
