// The health check of a forum file: what in it is not what the host
// program would have written, record by record. Every rule is read off the
// kFields rows (a text's room, a flag, an enumerated byte's value table) and
// off the bytes those rows leave uncovered; nothing here names a field but
// the two the lister's filter and condensed row need (ForumName, GoWord).
//
// The rules are pure: a record and its number in, findings out. Only the
// shared GO words need memory of the records before, which GoWordRegister
// keeps for one file.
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

// Whether a finding of `kind` is wholly given by its field and that field's
// one byte (its value): a length past the room, a flag or a code. Its
// offset is the field's, and a field has one such kind at most.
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
  // The first byte concerned: from the record's start, or for the file's
  // findings from the file's start.
  std::uint64_t offset;
  // What the detail needs: the length byte, the flag or code, the number
  // of bytes concerned, the earlier record with the same GO word.
  std::uint64_t value;
  // kBytesPastLength and kUnreadBytes: the run the bytes were found in;
  // kControlByte: the run of control bytes.
  FieldPlace run{};
  // The record's own bytes the detail quotes: the control bytes, the GO
  // word shared. A view of the record: valid as long as its bytes are.
  std::string_view quoted{};
};

// A record's findings, or a file's own; reused from record to record, so
// that it is allocated once.
using RecordFindings = std::vector<Finding>;

// The GO words of the records checked so far, each as the lister's filter
// compares it: A to Z folded, with every byte its length byte gives.
//
// An open-addressed table of small slots over one string of the folded
// words: a file of a million forums asks a million times, each at a place
// no cache holds, so a block's words are looked up (Prefetch) before they
// are asked for.
class GoWordRegister {
 public:
  // Makes room for `count` words at once, so that a file whose size is
  // known is never rehashed on the way: a rehash of a million words is a
  // million stores no cache holds.
  void Reserve(std::uint64_t count);

  // Returns the number of the first record that had `go_word`, or 0 when
  // this is the first; remembers it for `number` then.
  std::uint64_t Add(std::string_view go_word, std::uint64_t number);

  // Asks the memory for the slot `go_word` will look at; changes nothing.
  void Prefetch(std::string_view go_word) const;

 private:
  struct Slot {
    std::uint32_t tag = 0;    // the hash's high half
    std::uint32_t entry = 0;  // 1 + the word's index in entries_; 0: free
  };
  struct Entry {
    std::uint64_t first;  // the record number
    std::uint64_t at;     // the word in words_
  };
  static std::uint64_t Hash(std::string_view go_word);
  std::string_view WordOf(const Entry& entry) const;
  void Grow();
  void Rehash(std::size_t size);  // a power of two

  // A file of a million forums has a million entries, each touched where
  // no cache holds it: they are kept small, and a rehash works each hash
  // out again from its word.
  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::vector<Entry> entries_;
  std::string words_;  // each folded word after its length byte (a text's is below 256)
};

// The runs of bytes no kFields row covers, in offset order.
std::vector<FieldPlace> UncoveredRuns();

// Puts the findings of `record`, number `number`, into `findings` in place
// of those there, in offset order but for the GO word's own, which follow
// the record's bytes. Returns whether it found any.
bool CheckRecord(const ForumRecord& record, std::uint64_t number, GoWordRegister& go_words,
                 RecordFindings& findings);

// Puts the findings of a whole file of `size` bytes into `findings`, in
// place of those there.
void CheckFileSize(std::uint64_t size, RecordFindings& findings);

// Appends, in words, what `finding` says: "flag 7, not 0 or 1": printable
// ASCII without quotes or backslashes. REQUIRES: the record's bytes
// (Finding::quoted) still there.
void AppendFindingDetail(const Finding& finding, std::string& text);

// The field column of a finding: the field's name, "(not read)" or
// "(file)".
std::string_view FindingPlace(const Finding& finding);

// The bytes a finding is about, from the record's start (the file's, for
// the file's own), for a view of the bytes to point at: the length, flag or
// code byte; the run from its first byte other than 0 to its end; the
// control byte or the blank; an empty text's length byte; the whole field
// of a shared GO word; the bytes left over; none for no records.
// (A file's offsets, unlike a record's, may pass what a size_t holds.)
struct ByteRange {
  std::uint64_t offset;
  std::uint64_t size;
};
ByteRange FindingBytes(const Finding& finding);

}  // namespace vintrell

#endif  // VINTRELL_CHECK_HEALTH_CHECK_H_
