/*
 * Checks a forum file held in memory, whole or for a single record. Records go through CheckRecord
 * in file order with a register of the GO words so far, so a shared GO word is found on the later
 * record.
 */
#include "export/file_health.h"

#include <memory>

namespace vintrell {
namespace {

ForumRecord RecordAt(std::span<const unsigned char> file, std::uint64_t index) {
  return ForumRecord(file.subspan(index * kRecordSize).first<kRecordSize>());
}

}  // namespace

void CheckFileBytes(std::span<const unsigned char> file, FindingTally& tally,
                    RecordFindings& file_findings) {
  // Division drops a partial record: 2660 bytes are 4 records, and CheckFileSize reports the other
  // 100.
  const std::uint64_t records = file.size() / kRecordSize;
  tally = FindingTally{};
  tally.records = records;
  GoWordRegister go_words;
  go_words.Reserve(records);
  const auto findings = std::make_unique<RecordFindings>();  // more than a page's stack holds
  for (std::uint64_t i = 0; i < records; ++i) {
    if (CheckRecord(RecordAt(file, i), i + 1, go_words, *findings)) ++tally.records_with_findings;
    for (const Finding& finding : *findings) tally.Count(finding);
  }
  CheckFileSize(file.size(), file_findings);
  // File findings count in the tally, but not towards records_with_findings.
  for (const Finding& finding : file_findings) tally.Count(finding);
}

bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings) {
  findings.Clear();
  // Numbers start at 1; one out of range leaves the findings empty.
  if (number == 0 || number > file.size() / kRecordSize) return false;
  GoWordRegister go_words;
  go_words.Reserve(number);
  // Of the records before, only their GO words tell on this one.
  for (std::uint64_t i = 0; i + 1 < number; ++i) {
    const std::string_view go_word = RecordAt(file, i).GoWord();
    if (!go_word.empty()) go_words.Add(go_word, i + 1);
  }
  CheckRecord(RecordAt(file, number - 1), number, go_words, findings);
  return true;
}

}  // namespace vintrell
