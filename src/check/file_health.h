// The health check of a whole file, as --check and the web page both make
// it: the records in order, each checked against the GO words of those
// before; the file's own findings from its size; the tally of them all.
#ifndef VINTRELL_CHECK_FILE_HEALTH_H_
#define VINTRELL_CHECK_FILE_HEALTH_H_

#include <array>
#include <cstdint>
#include <numeric>
#include <span>

#include "check/health_check.h"

namespace vintrell {

struct FindingTally {
  std::uint64_t records = 0;
  std::uint64_t records_with_findings = 0;
  // Records with a length past its room, a flag other than 0 or 1 or a
  // code outside its table: what the bytes of a file of another kind give
  // nearly every record they are read as.
  std::uint64_t records_with_broken_structure = 0;
  std::array<std::uint64_t, kFindingKindCount> by_kind{};

  std::uint64_t total() const {
    return std::accumulate(by_kind.begin(), by_kind.end(), std::uint64_t{0});
  }
  // Not when more than half of the records have a broken structure.
  bool LooksLikeForumFile() const { return records_with_broken_structure * 2 <= records; }
};

// One file's check, a record at a time.
class FileCheck {
 public:
  // `expected_records`: how many the file is known to hold, or 0.
  explicit FileCheck(std::uint64_t expected_records = 0) { go_words_.Reserve(expected_records); }

  // Checks the next record and counts it; the findings stay valid until
  // the next call and as long as the record's bytes.
  std::span<const Finding> Next(const ForumRecord& record);

  // Asks the memory for what checking `record` will look at, so that a
  // block's GO words are on their way before they are asked for.
  void Prefetch(const ForumRecord& record) const { go_words_.Prefetch(record.GoWord()); }

  // Checks up to `count` more records of `file`, held whole in memory, so
  // that the page's worker answers between slices; true once all are.
  bool CheckMore(std::span<const unsigned char> file, std::uint64_t count);

  // The file's own findings, from its `size` in bytes, counted in.
  std::span<const Finding> Finish(std::uint64_t size);

  const FindingTally& tally() const { return tally_; }

 private:
  FindingTally tally_;
  GoWordRegister go_words_;
  RecordFindings findings_;
};

// Puts the findings of record `number` (from 1) of `file` into `findings`
// as the whole file's check has them, GO words of the records before
// included; false, with no findings, when the file has no such record.
bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings);

}  // namespace vintrell

#endif  // VINTRELL_CHECK_FILE_HEALTH_H_
