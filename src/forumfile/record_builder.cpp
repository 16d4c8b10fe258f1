/*
 * Fills a zeroed 640-byte array from a set of field values, using SetText for fields with a length
 * byte and SetByte for single bytes, and joins such arrays into file contents. SetText keeps a
 * text inside its field, so a length that lies is made by calling SetByte on a finished record.
 */
#include "forumfile/record_builder.h"

#include <algorithm>

namespace vintrell {

void SetText(RecordBytes& record, FieldPlace field, std::string_view text) {
  // One byte of the field is the length, so 41 bytes take at most 40 characters. The size must be
  // at least 1, or the subtraction wraps to a huge room.
  const std::size_t length = std::min(text.size(), field.size - 1);
  record[field.offset] = static_cast<unsigned char>(length);
  // Bytes after the copied characters keep what they held, so a shorter text set over a longer one
  // leaves the old tail behind.
  std::copy_n(text.begin(), length, record.begin() + static_cast<long>(field.offset) + 1);
}

void SetByte(RecordBytes& record, std::size_t offset, std::uint8_t value) {
  // Unlike the indexing in SetText, at() throws std::out_of_range for an offset of 640 or more.
  record.at(offset) = value;
}

RecordBytes BuildRecord(const ForumFields& f) {
  namespace layout = record_layout;
  RecordBytes record{};
  SetText(record, layout::kForumName, f.ForumName);
  SetText(record, layout::kGoWord, f.GoWord);
  SetText(record, layout::kService, f.Service);
  SetText(record, layout::kPath, f.Path);
  SetText(record, layout::kSavFile, f.SavFile);
  SetByte(record, layout::kMethod.offset, f.Method);
  SetText(record, layout::kUserName, f.UserName);
  SetByte(record, layout::kRemDupes.offset, f.RemDupes);
  SetByte(record, layout::kPass1Active.offset, f.Pass1Active);
  SetByte(record, layout::kReaWaiPass1.offset, f.ReaWaiPass1);
  SetText(record, layout::kReadNew, f.ReadNew);
  SetText(record, layout::kQuickScan, f.QuickScan);
  SetByte(record, layout::kSendOnPass1.offset, f.SendOnPass1);
  SetByte(record, layout::kUlOnPass1.offset, f.UlOnPass1);
  SetByte(record, layout::kDlOnPass1.offset, f.DlOnPass1);
  SetByte(record, layout::kPurgeBy.offset, f.PurgeBy);
  SetByte(record, layout::kPurgeCount.offset, f.PurgeCount);
  SetText(record, layout::kPermScript, f.PermScript);
  SetText(record, layout::kAnnouncements, f.Announcements);
  SetText(record, layout::kShortScans, f.ShortScans);
  SetText(record, layout::kLongScans, f.LongScans);
  SetByte(record, layout::kGetNames.offset, f.GetNames);
  SetText(record, layout::kTempScript, f.TempScript);
  SetText(record, layout::kDefSections, f.DefSections);
  SetByte(record, layout::kPass2Pending.offset, f.Pass2Pending);
  SetByte(record, layout::kSetOptions.offset, f.SetOptions);
  SetByte(record, layout::kUpdateLibs.offset, f.UpdateLibs);
  SetByte(record, layout::kSavePrg.offset, f.SavePrg);
  SetText(record, layout::kNewHmn, f.NewHmn);
  SetByte(record, layout::kResetHmn.offset, f.ResetHmn);
  SetByte(record, layout::kReaWaiPass2.offset, f.ReaWaiPass2);
  SetByte(record, layout::kSaveOutBox.offset, f.SaveOutBox);
  return record;
}

std::string FileBytes(const std::vector<RecordBytes>& records) {
  std::string bytes;
  bytes.reserve(records.size() * kRecordSize);
  for (const RecordBytes& record : records) {
    // The explicit size carries zero bytes along; an append that took the data as a C string would
    // end at the first.
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

}  // namespace vintrell
