/*
 * Turns lists of named values into record images, with the kFields table as the source of each
 * field's name, kind and place. BuildRecord starts from zeroed bytes, checks each value against
 * its row, and stores it through SetText or SetByte, which also work on a finished record.
 * UnreadRuns walks the same table for the bytes between fields, and FileBytes joins records end to
 * end.
 */
#include "tests/record_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vintrell {
namespace {

[[noreturn]] void BadValue(std::string_view name, const char* why) {
  std::fprintf(stderr, "BuildRecord: %.*s: %s\n", static_cast<int>(name.size()), name.data(), why);
  std::abort();
}

}  // namespace

void SetText(RecordBytes& record, FieldPlace field, std::string_view text) {
  // The length byte takes one byte of the field: a size of 26 keeps 25 characters. Bytes past the
  // new text keep their old contents.
  const std::size_t length = std::min(text.size(), field.size - 1);
  record[field.offset] = static_cast<unsigned char>(length);
  std::copy_n(text.begin(), length, record.begin() + static_cast<long>(field.offset) + 1);
}

void SetByte(RecordBytes& record, std::size_t offset, std::uint8_t value) {
  // at throws for an offset outside the record.
  record.at(offset) = value;
}

RecordBytes BuildRecord(const std::vector<FieldValue>& values) {
  RecordBytes record{};
  for (const FieldValue& value : values) {
    const auto row = std::find_if(
        std::begin(record_layout::kFields), std::end(record_layout::kFields),
        [&](const record_layout::FieldDescription& field) { return field.name == value.name; });
    if (row == std::end(record_layout::kFields)) BadValue(value.name, "no field of that name");
    if (value.is_text != (row->kind == record_layout::FieldKind::kText)) {
      BadValue(value.name, value.is_text ? "a text for a byte field" : "a byte for a text field");
    }
    if (value.is_text) {
      SetText(record, row->place, value.text);
    } else if (value.byte < 0 || value.byte > 255) {
      BadValue(value.name, "a byte outside 0 to 255");
    } else {
      SetByte(record, row->place.offset, static_cast<std::uint8_t>(value.byte));
    }
  }
  return record;
}

std::vector<FieldPlace> UnreadRuns() {
  std::vector<FieldPlace> runs;
  std::size_t end = 0;  // of the last field seen
  for (const record_layout::FieldDescription& field : record_layout::kFields) {
    // Relies on the rows being in offset order. A field ending at 27 followed by one at 30 gives
    // the run {27, 3}.
    if (field.place.offset > end) runs.push_back({end, field.place.offset - end});
    end = field.place.offset + field.place.size;
  }
  if (end < kRecordSize) runs.push_back({end, kRecordSize - end});
  return runs;
}

std::string FileBytes(const std::vector<RecordBytes>& records) {
  std::string bytes;
  bytes.reserve(records.size() * kRecordSize);
  for (const RecordBytes& record : records) {
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

}  // namespace vintrell
