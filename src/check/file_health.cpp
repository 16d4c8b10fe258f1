/*
 * Runs the record check over a file in order, carrying the GO words and the tally from each record
 * to the next. A sliced check resumes at the tally's record count, and the size check comes last,
 * in the same findings buffer. One record can also be checked alone, after the GO words before it
 * are registered afresh.
 */
#include "check/file_health.h"

namespace vintrell {
namespace {

ForumRecord RecordAt(std::span<const unsigned char> file, std::uint64_t index) {
  return ForumRecord(file.subspan(index * kRecordSize).first<kRecordSize>());
}

// Counts `findings` in; returns whether one tells of a broken structure.
bool Count(std::span<const Finding> findings, FindingTally& tally) {
  bool broken = false;
  for (const Finding& finding : findings) {
    ++tally.by_kind[static_cast<std::size_t>(finding.kind)];
    broken = broken || IsByteFinding(finding.kind);
  }
  return broken;
}

}  // namespace

std::span<const Finding> FileCheck::Next(const ForumRecord& record) {
  // Raised before the call, so numbers start at 1 while CheckMore's index starts at 0.
  CheckRecord(record, ++tally_.records, go_words_, findings_);
  tally_.records_with_broken_structure += Count(findings_, tally_) ? 1 : 0;
  tally_.records_with_findings += findings_.empty() ? 0 : 1;
  return findings_;
}

bool FileCheck::CheckMore(std::span<const unsigned char> file, std::uint64_t count) {
  const std::uint64_t records = file.size() / kRecordSize;
  for (; count > 0 && tally_.records < records; --count) {
    Next(RecordAt(file, tally_.records));
  }
  return tally_.records == records;
}

std::span<const Finding> FileCheck::Finish(std::uint64_t size) {
  CheckFileSize(size, findings_);
  // Counted by kind only: these findings belong to no record.
  Count(findings_, tally_);
  return findings_;
}

bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings) {
  findings.clear();
  if (number == 0 || number > file.size() / kRecordSize) {
    return false;
  }
  GoWordRegister go_words;
  go_words.Reserve(number);
  // Of the records before, only their GO words tell on this one.
  for (std::uint64_t i = 0; i + 1 < number; ++i) {
    if (const std::string_view go_word = RecordAt(file, i).GoWord(); !go_word.empty()) {
      go_words.Add(go_word, i + 1);
    }
  }
  CheckRecord(RecordAt(file, number - 1), number, go_words, findings);
  return true;
}

}  // namespace vintrell
