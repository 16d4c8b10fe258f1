// Builds FORUMS.DB records and files for tests, the example and the
// benchmarks. Fields are set by name; byte surgery helpers make the malformed
// records that a well-formed builder would refuse to write.
#ifndef VINTRELL_FORUMFILE_RECORD_BUILDER_H_
#define VINTRELL_FORUMFILE_RECORD_BUILDER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forumfile/forum_record.h"

namespace vintrell {

using RecordBytes = std::array<unsigned char, kRecordSize>;

// Every interpreted field, in record order, so designated initializers read
// like the record: BuildRecord({.ForumName = "Sample", .GoWord = "samples"}).
struct ForumFields {
  std::string ForumName = {};
  std::string GoWord = {};
  std::string Service = {};
  std::string Path = {};
  std::string SavFile = {};
  std::uint8_t Method = 0;
  std::string UserName = {};
  std::uint8_t RemDupes = 0;
  std::uint8_t Pass1Active = 0;
  std::uint8_t ReaWaiPass1 = 0;
  std::string ReadNew = {};
  std::string QuickScan = {};
  std::uint8_t SendOnPass1 = 0;
  std::uint8_t UlOnPass1 = 0;
  std::uint8_t DlOnPass1 = 0;
  std::uint8_t PurgeBy = 0;
  std::uint8_t PurgeCount = 0;
  std::string PermScript = {};
  std::string Announcements = {};
  std::string ShortScans = {};
  std::string LongScans = {};
  std::uint8_t GetNames = 0;
  std::string TempScript = {};
  std::string DefSections = {};
  std::uint8_t Pass2Pending = 0;
  std::uint8_t SetOptions = 0;
  std::uint8_t UpdateLibs = 0;
  std::uint8_t SavePrg = 0;
  std::string NewHmn = {};
  std::uint8_t ResetHmn = 0;
  std::uint8_t ReaWaiPass2 = 0;
  std::uint8_t SaveOutBox = 0;
};

// Returns the 640 bytes of a record holding `fields`; uninterpreted bytes are
// 0, and a text longer than its field's room keeps what fits.
RecordBytes BuildRecord(const ForumFields& fields);

// Stores `text` at `field` with its length byte, keeping what fits the room.
void SetText(RecordBytes& record, FieldPlace field, std::string_view text);

// Sets one raw byte, for length bytes that lie and other malformed records.
void SetByte(RecordBytes& record, std::size_t offset, std::uint8_t value);

// Joins records into the bytes of a FORUMS.DB file.
std::string FileBytes(const std::vector<RecordBytes>& records);

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_RECORD_BUILDER_H_
