// The health check of a file held whole in memory, as the web page asks
// for it: the file's summary, and one record's findings at a time, each as
// --check gives them for the file.
#ifndef VINTRELL_CHECK_FILE_HEALTH_H_
#define VINTRELL_CHECK_FILE_HEALTH_H_

#include <cstdint>
#include <memory>
#include <span>

#include "check/health_check.h"

namespace vintrell {

// Checks every whole record of `file` and its size: the tally, and the
// file's own findings (bytes left over, no records) in `file_findings`.
void CheckFileBytes(std::span<const unsigned char> file, FindingTally& tally,
                    RecordFindings& file_findings);

// The same check a slice of records at a time, so that the page's worker
// answers the table between slices: after every record is checked, Finish
// gives what CheckFileBytes gives.
class SlicedFileCheck {
 public:
  explicit SlicedFileCheck(std::uint64_t records);

  // Checks up to `count` more whole records of `file`; true once every
  // record is checked.
  bool CheckMore(std::span<const unsigned char> file, std::uint64_t count);

  // The tally of every record, and the file's own findings counted in.
  void Finish(std::uint64_t file_size, FindingTally& tally, RecordFindings& file_findings) const;

 private:
  std::uint64_t records_;
  std::uint64_t checked_ = 0;
  FindingTally tally_;
  GoWordRegister go_words_;
  std::unique_ptr<RecordFindings> findings_;  // more than a page's stack holds
};

// Puts the findings of record `number` (from 1) of `file` into `findings`,
// as the check of the whole file has them: the records before it are
// checked too, for the GO words they hold. Returns false, with no findings,
// when the file has no such record.
bool CheckRecordOfFile(std::span<const unsigned char> file, std::uint64_t number,
                       RecordFindings& findings);

}  // namespace vintrell

#endif  // VINTRELL_CHECK_FILE_HEALTH_H_
