// The health check of a forum file: what in it the host program would not
// have written. Every rule is read off the kFields rows and the bytes they
// leave uncovered; the rules are pure but for the shared GO words, which
// GoWordRegister remembers for one file.
#ifndef VINTRELL_CHECK_HEALTH_CHECK_H_
#define VINTRELL_CHECK_HEALTH_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forumfile/forum_record.h"

namespace vintrell {

enum class FindingKind : std::uint8_t {
  kLengthPastRoom,   // a text's length byte past its room: the text runs on
  kFlagValue,        // a flag byte other than 0 or 1
  kUnknownCode,      // an enumerated byte outside its value table
  kBytesPastLength,  // bytes other than 0 behind a text, inside its room
  kUnreadBytes,      // bytes other than 0 where no field reads
  kControlByte,      // a run of bytes below 0x20, or 0x7F, among a text's characters
  kEmptyForumName,
  kEmptyGoWord,
  kSharedGoWord,   // a GO word an earlier record has, A to Z folded
  kBlankInGoWord,  // a for= list ends at a blank: it cannot hold this word
  kLeftOverBytes,  // the file: bytes after the last whole record
  kNoRecords,      // the file: not one whole record
};
inline constexpr std::size_t kFindingKindCount = 12;

// A length past the room, a flag or a code: wholly given by the field and
// its one byte, the value. A field has one such kind at most.
constexpr bool IsByteFinding(FindingKind kind) {
  return kind == FindingKind::kLengthPastRoom || kind == FindingKind::kFlagValue ||
         kind == FindingKind::kUnknownCode;
}

// The kind as every output names it: "length-past-room" and so on.
std::string_view FindingName(FindingKind kind);

struct Finding {
  FindingKind kind;
  std::uint64_t record;  // counted from 1; 0 for the file's own findings
  // The field's row; nullptr for bytes no field reads and for the file.
  const record_layout::FieldDescription* field;
  std::uint64_t offset;  // the first byte concerned, from the record's (or file's) start
  // The length byte, the flag or code, the number of bytes concerned, or
  // the earlier record with the same GO word.
  std::uint64_t value;
  // The run the bytes other than 0 were found in, or the control bytes.
  FieldPlace run{};
  // The control bytes or the GO word shared: a view of the record's bytes.
  std::string_view quoted{};
};

// Reused from record to record, so that it is allocated once.
using RecordFindings = std::vector<Finding>;

// The GO words of the records checked so far, A to Z folded, with every
// byte their length byte gives: an open-addressed table of small slots over
// one string of the words. A file of a million forums asks at a million
// places no cache holds, so a block's slots are fetched (Prefetch) before
// they are asked for, and a file of known size is never rehashed (Reserve).
class GoWordRegister {
 public:
  void Reserve(std::uint64_t count);

  // Returns the number of the first record that had `go_word`, or 0 when
  // this is the first; remembers it for `number` then.
  std::uint64_t Add(std::string_view go_word, std::uint64_t number);

  void Prefetch(std::string_view go_word) const;

 private:
  struct Slot {
    std::uint32_t tag = 0;    // the hash's high half
    std::uint32_t entry = 0;  // 1 + the word's index in entries_; 0: free
  };
  struct Entry {
    std::uint64_t first;  // the record number
    std::uint64_t at;     // the word's length byte in words_
  };
  static std::uint64_t Hash(std::string_view go_word);
  std::string_view WordOf(const Entry& entry) const;
  void Rehash(std::size_t size);  // a power of two

  std::vector<Slot> slots_;  // at most half used
  std::vector<Entry> entries_;
  std::string words_;
};

// The runs of bytes no kFields row covers, in offset order.
std::vector<FieldPlace> UncoveredRuns();

// Puts the findings of `record`, number `number`, into `findings` in place
// of those there, in offset order but for the GO word's own, which follow.
// Returns whether it found any.
bool CheckRecord(const ForumRecord& record, std::uint64_t number, GoWordRegister& go_words,
                 RecordFindings& findings);

// Puts the findings of a whole file of `size` bytes in place of those there.
void CheckFileSize(std::uint64_t size, RecordFindings& findings);

// Appends what `finding` says, "flag 7, not 0 or 1": printable ASCII
// without quotes or backslashes. REQUIRES: the record's bytes still there.
void AppendFindingDetail(const Finding& finding, std::string& text);

// The field's name, "(not read)" or "(file)".
std::string_view FindingPlace(const Finding& finding);

// The bytes a finding points at, for a view of them: from the record's
// start, or the file's for the file's own (which may pass a size_t).
struct ByteRange {
  std::uint64_t offset;
  std::uint64_t size;
};
ByteRange FindingBytes(const Finding& finding);

}  // namespace vintrell

#endif  // VINTRELL_CHECK_HEALTH_CHECK_H_
