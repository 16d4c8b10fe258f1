#include "check/file_health.h"

#include <numeric>

namespace vintrell {
namespace {

std::uint64_t RecordsIn(std::span<const unsigned char> file) { return file.size() / kRecordSize; }

ForumRecord RecordAt(std::span<const unsigned char> file, std::uint64_t index) {
  return ForumRecord(file.subspan(index * kRecordSize).first<kRecordSize>());
}

void Count(std::span<const Finding> findings, FindingTally& tally) {
  for (const Finding& finding : findings) {
    ++tally.by_kind[static_cast<std::size_t>(finding.kind)];
  }
}

}  // namespace

std::uint64_t FindingTally::total() const {
  return std::accumulate(by_kind.begin(), by_kind.end(), std::uint64_t{0});
}

FileCheck::FileCheck(std::uint64_t expected_records) { go_words_.Reserve(expected_records); }

std::span<const Finding> FileCheck::Next(const ForumRecord& record) {
  CheckRecord(record, ++tally_.records, go_words_, findings_);
  Count(findings_, tally_);
  bool broken = false;
  for (const Finding& finding : findings_) {
    broken = broken || IsByteFinding(finding.kind);
  }
  tally_.records_with_findings += findings_.empty() ? 0 : 1;
  tally_.records_with_broken_structure += broken ? 1 : 0;
  return findings_;
}

std::span<const Finding> FileCheck::Finish(std::uint64_t size) {
  CheckFileSize(size, findings_);
  Count(findings_, tally_);
  return findings_;
}

bool SlicedFileCheck::CheckMore(std::span<const unsigned char> file, std::uint64_t count) {
  for (; count > 0 && tally().records < records_; --count) {
    check_.Next(RecordAt(file, tally().records));
  }
  return tally().records == records_;
}

bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings) {
  findings.clear();
  if (number == 0 || number > RecordsIn(file)) {
    return false;
  }
  GoWordRegister go_words;
  go_words.Reserve(number);
  // Of the records before, only their GO words tell on this one.
  for (std::uint64_t i = 0; i + 1 < number; ++i) {
    const std::string_view go_word = RecordAt(file, i).GoWord();
    if (!go_word.empty()) {
      go_words.Add(go_word, i + 1);
    }
  }
  CheckRecord(RecordAt(file, number - 1), number, go_words, findings);
  return true;
}

}  // namespace vintrell
