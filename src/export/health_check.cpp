/*
 * Looks through the bytes of a record for values its field table does not account for, and puts
 * what it finds into words. CheckRecord walks the table and the gaps between its fields side by
 * side, appending findings to the caller's list; CheckFileSize does the same for the size of the
 * whole file. The GoWordRegister passed in carries GO words from one record to the next, so
 * repeats show only if the same register is used throughout. AppendFindingDetail, FindingPlace and
 * FindingName later turn a finding into text, reading its value, offset and run according to its
 * kind.
 */
#include "export/health_check.h"

#include <algorithm>

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;

// The uncovered runs, worked out from the rows once, at compile time.
constexpr std::size_t CountUncovered() {
  // Counts by the same walk that MakeUncovered fills by, so the array has exactly the right size:
  // a change to one must be made in the other. Both need kFields in ascending offset order without
  // overlaps, since `end` follows the last row seen.
  std::size_t count = 0;
  std::size_t end = 0;
  for (const FieldDescription& field : kFields) {
    if (field.place.offset > end) ++count;
    end = field.place.offset + field.place.size;
  }
  return count + (end < kRecordSize ? 1 : 0);
}

// With one field at 0 of size 31 and the next at 32, `end` is 31 when the second is met, which
// gives the run {31, 1}. Adjoining fields give none.
constexpr std::array<FieldPlace, CountUncovered()> MakeUncovered() {
  std::array<FieldPlace, CountUncovered()> runs{};
  std::size_t count = 0;
  std::size_t end = 0;
  for (const FieldDescription& field : kFields) {
    if (field.place.offset > end) runs[count++] = {end, field.place.offset - end};
    end = field.place.offset + field.place.size;
  }
  if (end < kRecordSize) runs[count++] = {end, kRecordSize - end};
  return runs;
}

constexpr auto kUncovered = MakeUncovered();

// Bytes from 0x80 up are not control bytes here.
constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Folds A to Z alone, whatever the locale: 'Q' (81) becomes 'q' (113), and bytes above 127 stay as
// they are.
constexpr char FoldedByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The bytes other than 0 in `run`: how many, and where the first is.
bool NonZeroIn(std::span<const unsigned char, kRecordSize> bytes, FieldPlace run,
               std::uint64_t& count, std::uint64_t& first) {
  // `first` is set only when a byte is found, so callers read it only after a true result. An
  // empty run gives false.
  count = 0;
  for (std::size_t at = run.offset; at < run.offset + run.size; ++at) {
    if (bytes[at] == 0) continue;
    if (count++ == 0) first = at;
  }
  return count > 0;
}

void CheckText(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
               const FieldDescription& field, std::vector<Finding>& findings) {
  // The field's first byte holds the text's length, so a field of 31 bytes has room for 30
  // characters.
  const std::size_t room = field.place.size - 1;
  const std::size_t length = bytes[field.place.offset];
  const std::size_t first = field.place.offset + 1;
  if (length > room) {
    findings.push_back({FindingKind::kLengthPastRoom, number, &field, field.place.offset, length});
  } else {
    // Empty when the text fills its room exactly. Computed only in this branch, as a longer length
    // would make the subtraction wrap.
    const FieldPlace behind{first + length, room - length};
    std::uint64_t count = 0;
    std::uint64_t at = 0;
    if (NonZeroIn(bytes, behind, count, at)) {
      findings.push_back({FindingKind::kBytesPastLength, number, &field, at, count, behind});
    }
  }
  // Characters past the room belong to the fields behind, which answer for
  // them.
  const std::size_t end = first + std::min(length, room);
  for (std::size_t at = first; at < end; ++at) {
    if (IsControl(bytes[at])) {
      findings.push_back({FindingKind::kControlByte, number, &field, at, bytes[at]});
    }
  }
}

void CheckUncovered(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
                    FieldPlace run, std::vector<Finding>& findings) {
  std::uint64_t count = 0;
  std::uint64_t at = 0;
  if (NonZeroIn(bytes, run, count, at)) {
    findings.push_back({FindingKind::kUnreadBytes, number, nullptr, at, count, run});
  }
}

// Digits come out lowest first and are appended in reverse. The largest 64-bit value has 20
// digits, which the buffer just holds; the do loop makes 0 come out as "0".
void AppendNumber(std::uint64_t value, std::string& text) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) text += digits[--count];
}

void AppendHexByte(std::uint64_t value, std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text += "0x";
  text += kDigits[(value >> 4) & 0xF];
  text += kDigits[value & 0xF];
}

// Both ends are inclusive, so {31, 1} reads "bytes 31 to 31". The run must not be empty; one in
// which a byte was found never is.
void AppendRange(FieldPlace run, std::string& text) {
  text += "bytes ";
  AppendNumber(run.offset, text);
  text += " to ";
  AppendNumber(run.offset + run.size - 1, text);
}

}  // namespace

std::string_view FindingName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kLengthPastRoom:
      return "length-past-room";
    case FindingKind::kFlagValue:
      return "flag-value";
    case FindingKind::kUnknownCode:
      return "unknown-code";
    case FindingKind::kBytesPastLength:
      return "bytes-past-length";
    case FindingKind::kUnreadBytes:
      return "unread-bytes";
    case FindingKind::kControlByte:
      return "control-byte";
    case FindingKind::kEmptyForumName:
      return "empty-forum-name";
    case FindingKind::kEmptyGoWord:
      return "empty-go-word";
    case FindingKind::kSharedGoWord:
      return "shared-go-word";
    case FindingKind::kBlankInGoWord:
      return "blank-in-go-word";
    case FindingKind::kLeftOverBytes:
      return "left-over-bytes";
    case FindingKind::kNoRecords:
      return "no-records";
  }
  return "";
}

// Returns 0 for a word not met before, else the number of the record that first had it; record
// numbers must therefore start above 0. The first entry is kept: if records 2, 5 and 9 share a
// word, 5 and 9 both get 2.
std::uint64_t GoWordRegister::Add(std::string_view go_word, std::uint64_t number) {
  key_.assign(go_word);
  for (char& c : key_) c = FoldedByte(c);
  const auto [entry, added] = first_.try_emplace(key_, number);
  return added ? 0 : entry->second;
}

std::vector<FieldPlace> UncoveredRuns() { return {kUncovered.begin(), kUncovered.end()}; }

bool CheckRecord(const ForumRecord& record, std::uint64_t number, GoWordRegister& go_words,
                 std::vector<Finding>& findings) {
  // The list may already hold findings of earlier records; the result speaks only of those added
  // from here on.
  const std::size_t before = findings.size();
  const std::span<const unsigned char, kRecordSize> bytes = record.bytes();
  std::size_t next_run = 0;
  for (const FieldDescription& field : kFields) {
    // Both lists ascend by offset, so one index that never goes back is enough, and gaps are
    // reported between the fields around them.
    for (; next_run < kUncovered.size() && kUncovered[next_run].offset < field.place.offset;
         ++next_run) {
      CheckUncovered(bytes, number, kUncovered[next_run], findings);
    }
    const std::uint8_t byte = bytes[field.place.offset];
    switch (field.kind) {
      case FieldKind::kText:
        CheckText(bytes, number, field, findings);
        break;
      case FieldKind::kFlag:
        if (byte > 1) {
          findings.push_back({FindingKind::kFlagValue, number, &field, field.place.offset, byte});
        }
        break;
      case FieldKind::kEnumerated:
        // The code is an index into the names: with three names, 0 to 2 pass and 3 is reported.
        if (byte >= field.values->names.size()) {
          findings.push_back({FindingKind::kUnknownCode, number, &field, field.place.offset, byte});
        }
        break;
      case FieldKind::kCount:
        break;  // every byte is a count
    }
  }
  // What is left here lies behind the last field, where no further row would trigger it.
  for (; next_run < kUncovered.size(); ++next_run) {
    CheckUncovered(bytes, number, kUncovered[next_run], findings);
  }

  constexpr const FieldDescription& kName = record_layout::FieldNamed("ForumName");
  constexpr const FieldDescription& kGoWord = record_layout::FieldNamed("GoWord");
  if (bytes[kName.place.offset] == 0) {
    findings.push_back({FindingKind::kEmptyForumName, number, &kName, kName.place.offset, 0});
  }
  // The GO word as the filter reads it: run-on characters included.
  const std::string_view go_word = record.GoWord();
  if (go_word.empty()) {
    findings.push_back({FindingKind::kEmptyGoWord, number, &kGoWord, kGoWord.place.offset, 0});
  } else {
    // Only the first blank is reported. The 1 added to its place skips the length byte.
    if (const std::size_t blank = go_word.find(' '); blank != std::string_view::npos) {
      findings.push_back(
          {FindingKind::kBlankInGoWord, number, &kGoWord, kGoWord.place.offset + 1 + blank, 0});
    }
    // Empty words never reach the register, so two records without a GO word are not reported as
    // sharing one.
    if (const std::uint64_t first = go_words.Add(go_word, number); first != 0) {
      findings.push_back(
          {FindingKind::kSharedGoWord, number, &kGoWord, kGoWord.place.offset, first});
    }
  }
  return findings.size() > before;
}

void CheckFileSize(std::uint64_t size, std::vector<Finding>& findings) {
  // With records of 640 bytes, a size of 1300 gives 2 records and 20 bytes left over at offset
  // 1280. A size of 100 gives both findings, a size of 0 only the first. Record number 0 marks a
  // finding about the file.
  const std::uint64_t records = size / kRecordSize;
  const std::uint64_t left_over = size % kRecordSize;
  if (records == 0) findings.push_back({FindingKind::kNoRecords, 0, nullptr, 0, 0});
  if (left_over != 0) {
    findings.push_back({FindingKind::kLeftOverBytes, 0, nullptr, records * kRecordSize, left_over});
  }
}

void AppendFindingDetail(const Finding& finding, std::string& text) {
  switch (finding.kind) {
    case FindingKind::kLengthPastRoom: {
      const std::size_t room = finding.field->place.size - 1;
      // The text cannot run beyond the record, so the length is capped at the bytes behind the
      // length byte. In a 640-byte record, a 31-byte field at 600 with length 200 shows 39: it
      // runs on 9 bytes, to the record's end. The field itself lies inside the record, so `shown`
      // is never below `room`.
      const std::size_t shown =
          std::min<std::size_t>(finding.value, kRecordSize - finding.offset - 1);
      text += "length ";
      AppendNumber(finding.value, text);
      text += " past its room of ";
      AppendNumber(room, text);
      text += ": the text runs on ";
      AppendNumber(shown - room, text);
      text += shown - room == 1 ? " byte" : " bytes";
      text += shown < finding.value ? ", to the record's end" : " past the field";
      return;
    }
    case FindingKind::kFlagValue:
      text += "flag ";
      AppendNumber(finding.value, text);
      text += ", not 0 or 1";
      return;
    case FindingKind::kUnknownCode:
      text += "code ";
      AppendNumber(finding.value, text);
      text += " outside its ";
      text += finding.field->values->kind;
      text += " table (0 to ";
      AppendNumber(finding.field->values->names.size() - 1, text);
      text += ")";
      return;
    case FindingKind::kBytesPastLength:
    case FindingKind::kUnreadBytes:
      AppendNumber(finding.value, text);
      text += finding.value == 1 ? " byte other than 0 in " : " bytes other than 0 in ";
      AppendRange(finding.run, text);
      text += finding.kind == FindingKind::kUnreadBytes ? ", which no field reads"
                                                        : ", past the text's length";
      return;
    case FindingKind::kControlByte:
      text += "control byte ";
      AppendHexByte(finding.value, text);
      text += " in the text";
      return;
    case FindingKind::kEmptyForumName:
      text += "empty forum name";
      return;
    case FindingKind::kEmptyGoWord:
      text += "empty GO word: a for= list never selects the forum";
      return;
    case FindingKind::kSharedGoWord:
      text += "the GO word of record ";
      AppendNumber(finding.value, text);
      text += " too (A to Z folded): a for= list cannot tell them apart";
      return;
    case FindingKind::kBlankInGoWord:
      text += "a blank in the GO word: a for= list ends at a blank, so cannot hold it whole";
      return;
    case FindingKind::kLeftOverBytes:
      AppendNumber(finding.value, text);
      text += finding.value == 1 ? " byte" : " bytes";
      text += " after the last whole record";
      return;
    case FindingKind::kNoRecords:
      text += "not one whole 640-byte record";
      return;
  }
}

// Without a field, the record number decides: 0 is a finding about the file, any other a run that
// belongs to no field.
std::string_view FindingPlace(const Finding& finding) {
  if (finding.field != nullptr) return finding.field->name;
  return finding.record == 0 ? "(file)" : "(not read)";
}

std::uint64_t FindingTally::total() const {
  std::uint64_t sum = 0;
  for (const std::uint64_t count : by_kind) sum += count;
  return sum;
}

}  // namespace vintrell
