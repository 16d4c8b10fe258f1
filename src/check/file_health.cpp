#include "check/file_health.h"

#include <algorithm>
#include <memory>

namespace vintrell {
namespace {

ForumRecord RecordAt(std::span<const unsigned char> file, std::uint64_t index) {
  return ForumRecord(file.subspan(index * kRecordSize).first<kRecordSize>());
}

}  // namespace

SlicedFileCheck::SlicedFileCheck(std::uint64_t records)
    : records_(records), findings_(std::make_unique<RecordFindings>()) {
  tally_.records = records;
  go_words_.Reserve(records);
}

bool SlicedFileCheck::CheckMore(std::span<const unsigned char> file, std::uint64_t count) {
  const std::uint64_t end = checked_ + std::min(count, records_ - checked_);
  for (; checked_ < end; ++checked_) {
    CheckRecord(RecordAt(file, checked_), checked_ + 1, go_words_, *findings_);
    tally_.CountRecord(findings_->view());
  }
  return checked_ == records_;
}

void SlicedFileCheck::Finish(std::uint64_t file_size, FindingTally& tally,
                             RecordFindings& file_findings) const {
  tally = tally_;
  CheckFileSize(file_size, file_findings);
  for (const Finding& finding : file_findings) tally.Count(finding);
}

void CheckFileBytes(std::span<const unsigned char> file, FindingTally& tally,
                    RecordFindings& file_findings) {
  const std::uint64_t records = file.size() / kRecordSize;
  SlicedFileCheck check(records);
  check.CheckMore(file, records);
  check.Finish(file.size(), tally, file_findings);
}

bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings) {
  findings.Clear();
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
