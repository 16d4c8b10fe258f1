/*
 * Builds the three records from field names and values; RunOnRecord then overwrites single bytes,
 * to get lengths and stray bytes that do not match the texts it gave. The places it writes to come
 * from the record layout, so they follow a field that moves.
 */
#include "tests/awkward_records.h"

#include <string>

namespace vintrell::awkward {

using record_layout::FieldNamed;

RecordBytes QuotesRecord() {
  return BuildRecord({{"ForumName", std::string(kQuotes)},
                      {"GoWord", std::string(kQuotesGoWord)},
                      {"Path", std::string(kBackslashes)},
                      {"SavFile", std::string(kControls)},
                      {"UserName", std::string(kHighBytes)},
                      {"QuickScan", std::string(kShellCommands)},
                      {"ShortScans", std::string(kClientCommands)},
                      {"RemDupes", 7},
                      {"PurgeCount", 255}});
}

RecordBytes NulRecord() {
  return BuildRecord({{"ForumName", std::string(kNul)},
                      {"GoWord", std::string(kNulGoWord)},
                      {"Method", 9},
                      {"ResetHmn", 255},
                      {"PurgeBy", 3},
                      {"PurgeCount", 42}});
}

RecordBytes RunOnRecord() {
  RecordBytes record = BuildRecord(
      {{"ForumName", "runs on"}, {"GoWord", std::string(kRunOnGoWord)}, {"NewHmn", "950704"}});
  // These writes come after the build, since they replace length bytes of the built record.
  SetByte(record, FieldNamed("ForumName").place.offset, kRunOnLength);
  SetByte(record, FieldNamed("NewHmn").place.offset, 255);
  // The length byte and the 5 letters of "lying" take bytes 0 to 5 of the field; Z goes to byte 7,
  // leaving byte 6 as it was.
  SetByte(record, FieldNamed("GoWord").place.offset + 1 + kRunOnGoWord.size() + 1, 'Z');
  const std::vector<FieldPlace> unread = UnreadRuns();
  for (const FieldPlace run : unread) SetByte(record, run.offset, 0x01);
  // Comes after the loop, whose 0x01 would otherwise replace it.
  SetByte(record, unread.front().offset, 0xA5);
  SetByte(record, unread.back().offset + unread.back().size - 1, 0xFF);
  return record;
}

std::vector<RecordBytes> AwkwardRecords() { return {QuotesRecord(), NulRecord(), RunOnRecord()}; }

}  // namespace vintrell::awkward
