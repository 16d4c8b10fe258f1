#include "check/health_check.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/text_escapes.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;

constexpr const FieldDescription& kGoWord = record_layout::FieldNamed("GoWord");

// The uncovered runs, worked out from the rows once, at compile time.
constexpr std::size_t CountUncovered() {
  std::size_t count = 0;
  std::size_t end = 0;
  for (const FieldDescription& field : kFields) {
    if (field.place.offset > end) ++count;
    end = field.place.offset + field.place.size;
  }
  return count + (end < kRecordSize ? 1 : 0);
}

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

constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Most records are sound, and a sound field is told from the others by one
// pass over all its bytes, the same whatever its length byte says: a loop
// of constant count, which compilers turn into vector compares, and no
// branch on the length to mispredict. Only a field that holds something is
// gone through byte by byte.

// Whether a text's room holds a control byte among its `length` characters
// or a byte other than 0 behind them. The pass reads `Span` bytes, the room
// rounded up to whole vectors where the record has them, and leaves the
// bytes past the room out by their place, a constant; every operand is a
// byte, so that the compare runs on as many bytes at once as vectors hold.
template <std::size_t Room, std::size_t Span>
bool AnyAmissInRoom(const unsigned char* chars, std::uint8_t length) {
  static_assert(Room <= Span && Span < 256);
  unsigned char amiss = 0;
  for (unsigned i = 0; i < Span; ++i) {
    const unsigned char byte = chars[i];
    const unsigned char in_room = i < Room ? 0xFF : 0;
    const unsigned char is_char = static_cast<unsigned char>(i) < length ? 0xFF : 0;
    const unsigned char control = byte < 0x20 || byte == 0x7F ? 0xFF : 0;
    amiss |= static_cast<unsigned char>(in_room & ((is_char & control) | (~is_char & byte)));
  }
  return amiss != 0;
}

// The bytes a pass over `size` bytes from `offset` reads: whole 16-byte
// vectors, as far as the record goes.
constexpr std::size_t PassSpan(std::size_t offset, std::size_t size) {
  return std::min((size + 15) / 16 * 16, kRecordSize - offset);
}

template <std::size_t Size>
bool AnyNonZero(const unsigned char* bytes) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < Size; ++i) any |= bytes[i];
  return any != 0;
}

constexpr char FoldedByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The bytes other than 0 in `run`: how many, and where the first is.
bool NonZeroIn(std::span<const unsigned char, kRecordSize> bytes, FieldPlace run,
               std::uint64_t& count, std::uint64_t& first) {
  count = 0;
  for (std::size_t at = run.offset; at < run.offset + run.size; ++at) {
    if (bytes[at] == 0) continue;
    if (count++ == 0) first = at;
  }
  return count > 0;
}

std::string_view QuotedBytes(std::span<const unsigned char, kRecordSize> bytes, std::size_t offset,
                             std::size_t size) {
  return {reinterpret_cast<const char*>(bytes.data()) + offset, size};
}

// What a text's room holds that it should not, byte by byte: the bytes
// behind its length, then each control byte among its characters.
void CheckTextBytes(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
                    const FieldDescription& field, RecordFindings& findings) {
  const std::size_t room = field.place.size - 1;
  const std::size_t length = bytes[field.place.offset];
  const std::size_t first = field.place.offset + 1;
  if (length < room) {
    const FieldPlace behind{first + length, room - length};
    std::uint64_t count = 0;
    std::uint64_t at = 0;
    if (NonZeroIn(bytes, behind, count, at)) {
      findings.push_back({FindingKind::kBytesPastLength, number, &field, at, count, behind});
    }
  }
  // Characters past the room belong to the fields behind, which answer for
  // them. A run of control bytes (a name of NULs) is one finding.
  const std::size_t end = first + std::min(length, room);
  for (std::size_t at = first; at < end;) {
    if (!IsControl(bytes[at])) {
      ++at;
      continue;
    }
    std::size_t stop = at;
    while (stop < end && IsControl(bytes[stop])) ++stop;
    const FieldPlace run{at, stop - at};
    findings.push_back({FindingKind::kControlByte, number, &field, at, run.size, run,
                        QuotedBytes(bytes, run.offset, run.size)});
    at = stop;
  }
}

// A template on its row: the room and offsets are constants.
template <std::size_t FieldIndex>
void CheckText(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
               RecordFindings& findings) {
  constexpr const FieldDescription& field = kFields[FieldIndex];
  constexpr std::size_t room = field.place.size - 1;
  const std::uint8_t length = bytes[field.place.offset];
  if (length > room) {
    findings.push_back({FindingKind::kLengthPastRoom, number, &field, field.place.offset, length});
  }
  constexpr std::size_t first = field.place.offset + 1;
  if (AnyAmissInRoom<room, PassSpan(first, room)>(bytes.data() + first, length)) {
    CheckTextBytes(bytes, number, field, findings);
  }
}

template <std::size_t RunIndex>
void CheckUncovered(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
                    RecordFindings& findings) {
  constexpr FieldPlace run = kUncovered[RunIndex];
  if (!AnyNonZero<run.size>(bytes.data() + run.offset)) return;
  std::uint64_t count = 0;
  std::uint64_t at = 0;
  NonZeroIn(bytes, run, count, at);
  findings.push_back({FindingKind::kUnreadBytes, number, nullptr, at, count, run});
}

void AppendNumber(std::uint64_t value, std::string& text) {
  char digits[kMaxNumberDigits];
  text.append(digits, PutNumber(digits, value));
}

void AppendHexDigits(unsigned char byte, std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0xF];
}

void AppendHexByte(unsigned char byte, std::string& text) {
  text += "0x";
  AppendHexDigits(byte, text);
}

void AppendRange(FieldPlace run, std::string& text) {
  text += "bytes ";
  AppendNumber(run.offset, text);
  text += " to ";
  AppendNumber(run.offset + run.size - 1, text);
}

// The values of a run of control bytes, each once, in the order they come:
// at most 8 of them, then how many others.
void AppendControlValues(std::string_view run, std::string& text) {
  constexpr std::size_t kMostListed = 8;
  std::array<bool, 256> seen{};
  std::size_t values = 0;
  for (const char c : run) {
    const auto byte = static_cast<unsigned char>(c);
    if (seen[byte]) {
      continue;
    }
    seen[byte] = true;
    if (values++ < kMostListed) {
      if (values > 1) {
        text += ' ';
      }
      AppendHexByte(byte, text);
    }
  }
  if (values > kMostListed) {
    text += " and ";
    AppendNumber(values - kMostListed, text);
    text += values - kMostListed == 1 ? " other" : " others";
  }
}

// A GO word as a detail shows it, in printable ASCII without quotes or
// backslashes: those bytes as they are, any other as its hex in brackets;
// as many bytes as the field has room for, then "..." for a word that
// runs on.
void AppendGoWord(std::string_view word, std::string& text) {
  constexpr std::size_t kMostShown = kGoWord.place.size - 1;
  for (const char c : word.substr(0, kMostShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += c;
      continue;
    }
    text += '[';
    AppendHexDigits(byte, text);
    text += ']';
  }
  if (word.size() > kMostShown) {
    text += "...";
  }
}

}  // namespace

std::string_view FindingName(FindingKind kind) {
  static constexpr std::string_view kNames[kFindingKindCount] = {
      "length-past-room", "flag-value",       "unknown-code",     "bytes-past-length",
      "unread-bytes",     "control-byte",     "empty-forum-name", "empty-go-word",
      "shared-go-word",   "blank-in-go-word", "left-over-bytes",  "no-records"};
  return kNames[static_cast<std::size_t>(kind)];
}

std::uint64_t GoWordRegister::Hash(std::string_view go_word) {
  std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a over the folded bytes
  for (const char c : go_word) {
    hash = (hash ^ static_cast<unsigned char>(FoldedByte(c))) * 0x100000001B3;
  }
  return hash ^ (hash >> 29);  // the low bits pick the slot: mix the high ones in
}

void GoWordRegister::Prefetch(std::string_view go_word) const {
  if (!slots_.empty()) {
    __builtin_prefetch(&slots_[Hash(go_word) & (slots_.size() - 1)]);
  }
}

std::string_view GoWordRegister::WordOf(const Entry& entry) const {
  return {words_.data() + entry.at + 1, static_cast<unsigned char>(words_[entry.at])};
}

std::uint64_t GoWordRegister::Add(std::string_view go_word, std::uint64_t number) {
  if (2 * (entries_.size() + 1) > slots_.size()) Grow();
  const std::uint64_t hash = Hash(go_word);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.entry == 0) {
      slot = {tag, static_cast<std::uint32_t>(entries_.size() + 1)};
      entries_.push_back({number, words_.size()});
      words_ += static_cast<char>(go_word.size());
      for (const char c : go_word) words_ += FoldedByte(c);
      return 0;
    }
    if (slot.tag != tag) continue;
    const Entry& entry = entries_[slot.entry - 1];
    const std::string_view word = WordOf(entry);
    if (word.size() != go_word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < go_word.size() && same; ++i) {
      same = word[i] == FoldedByte(go_word[i]);
    }
    if (same) return entry.first;
  }
}

void GoWordRegister::Reserve(std::uint64_t count) {
  // Past this a file's table grows as it goes, as a stream's does.
  constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 24;
  count = std::min(count, kMostReserved);
  std::size_t size = std::max<std::size_t>(1024, slots_.size());
  while (size < 2 * (count + 1)) size *= 2;
  entries_.reserve(count);
  // A length byte and a GO word's room for each: memory only spoken for,
  // touched as the words come, and never copied to a larger string.
  words_.reserve(count * record_layout::FieldNamed("GoWord").place.size);
  if (size > slots_.size()) Rehash(size);
}

void GoWordRegister::Grow() { Rehash(std::max<std::size_t>(1024, 2 * slots_.size())); }

// A folded word hashes as the word did: folding twice changes nothing.
void GoWordRegister::Rehash(std::size_t size) {
  slots_.assign(size, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint64_t hash = Hash(WordOf(entries_[i]));
    std::size_t at = hash & mask;
    while (slots_[at].entry != 0) at = (at + 1) & mask;
    slots_[at] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(i + 1)};
  }
}

std::vector<FieldPlace> UncoveredRuns() { return {kUncovered.begin(), kUncovered.end()}; }

namespace {

// The fields and the uncovered runs merged in offset order, so that a
// record's findings come in the order of its bytes.
struct Section {
  bool is_field;
  std::size_t index;  // in kFields or kUncovered
};
constexpr auto kSections = [] {
  std::array<Section, std::size(kFields) + kUncovered.size()> sections{};
  std::size_t run = 0;
  std::size_t count = 0;
  for (std::size_t field = 0; field < std::size(kFields); ++field) {
    for (; run < kUncovered.size() && kUncovered[run].offset < kFields[field].place.offset; ++run) {
      sections[count++] = {false, run};
    }
    sections[count++] = {true, field};
  }
  for (; run < kUncovered.size(); ++run) sections[count++] = {false, run};
  return sections;
}();

// One section's rules, chosen at compile time: a record goes through
// straight-line code with every offset a constant.
template <std::size_t I>
void CheckSection(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
                  RecordFindings& findings) {
  constexpr Section section = kSections[I];
  if constexpr (!section.is_field) {
    CheckUncovered<section.index>(bytes, number, findings);
  } else {
    constexpr const FieldDescription& field = kFields[section.index];
    const std::uint8_t byte = bytes[field.place.offset];
    if constexpr (field.kind == FieldKind::kText) {
      CheckText<section.index>(bytes, number, findings);
    } else if constexpr (field.kind == FieldKind::kFlag) {
      if (byte > 1) {
        findings.push_back({FindingKind::kFlagValue, number, &field, field.place.offset, byte});
      }
    } else if constexpr (field.kind == FieldKind::kEnumerated) {
      if (byte >= field.values->names.size()) {
        findings.push_back({FindingKind::kUnknownCode, number, &field, field.place.offset, byte});
      }
    }  // a count byte: every value is a count
  }
}

template <std::size_t... I>
void CheckSections(std::span<const unsigned char, kRecordSize> bytes, std::uint64_t number,
                   RecordFindings& findings, std::index_sequence<I...>) {
  (CheckSection<I>(bytes, number, findings), ...);
}

}  // namespace

// Out of line: inlined into the loop over a file's records (link-time
// optimisation does that), it made --check of a damaged file a tenth to a
// third slower, measured side by side.
[[gnu::noinline]] bool CheckRecord(const ForumRecord& record, std::uint64_t number,
                                   GoWordRegister& go_words, RecordFindings& findings) {
  findings.clear();
  const std::span<const unsigned char, kRecordSize> bytes = record.bytes();
  CheckSections(bytes, number, findings, std::make_index_sequence<kSections.size()>{});

  constexpr const FieldDescription& kName = record_layout::FieldNamed("ForumName");
  if (bytes[kName.place.offset] == 0) {
    findings.push_back({FindingKind::kEmptyForumName, number, &kName, kName.place.offset, 0});
  }
  // The GO word as the filter reads it: run-on characters included.
  const std::string_view go_word = record.GoWord();
  if (go_word.empty()) {
    findings.push_back({FindingKind::kEmptyGoWord, number, &kGoWord, kGoWord.place.offset, 0});
  } else {
    if (const std::size_t blank = go_word.find(' '); blank != std::string_view::npos) {
      findings.push_back(
          {FindingKind::kBlankInGoWord, number, &kGoWord, kGoWord.place.offset + 1 + blank, 0});
    }
    if (const std::uint64_t first = go_words.Add(go_word, number); first != 0) {
      findings.push_back(
          {FindingKind::kSharedGoWord, number, &kGoWord, kGoWord.place.offset, first, {}, go_word});
    }
  }
  return !findings.empty();
}

void CheckFileSize(std::uint64_t size, RecordFindings& findings) {
  findings.clear();
  const std::uint64_t records = size / kRecordSize;
  const std::uint64_t left_over = size % kRecordSize;
  if (records == 0) {
    findings.push_back({FindingKind::kNoRecords, 0, nullptr, 0, 0});
  }
  if (left_over != 0) {
    findings.push_back({FindingKind::kLeftOverBytes, 0, nullptr, records * kRecordSize, left_over});
  }
}

void AppendFindingDetail(const Finding& finding, std::string& text) {
  switch (finding.kind) {
    case FindingKind::kLengthPastRoom: {
      const std::size_t room = finding.field->place.size - 1;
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
      if (finding.run.size == 1) {
        text += "control byte ";
        AppendHexByte(static_cast<unsigned char>(finding.quoted[0]), text);
        text += " in the text";
        return;
      }
      AppendNumber(finding.run.size, text);
      text += " control bytes in the text, ";
      AppendRange(finding.run, text);
      text += ": ";
      AppendControlValues(finding.quoted, text);
      return;
    case FindingKind::kEmptyForumName:
      text += "empty forum name";
      return;
    case FindingKind::kEmptyGoWord:
      text += "empty GO word: a for= list never selects the forum";
      return;
    case FindingKind::kSharedGoWord:
      text += "the GO word ";
      AppendGoWord(finding.quoted, text);
      text += " of record ";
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

std::string_view FindingPlace(const Finding& finding) {
  if (finding.field != nullptr) {
    return finding.field->name;
  }
  return finding.record == 0 ? "(file)" : "(not read)";
}

ByteRange FindingBytes(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::kBytesPastLength:
    case FindingKind::kUnreadBytes:
      return {finding.offset, finding.run.offset + finding.run.size - finding.offset};
    case FindingKind::kSharedGoWord:
      return {finding.field->place.offset, finding.field->place.size};
    case FindingKind::kControlByte:
      return {finding.offset, finding.run.size};
    case FindingKind::kLeftOverBytes:
      return {finding.offset, finding.value};
    case FindingKind::kNoRecords:
      return {finding.offset, 0};
    default:
      return {finding.offset, 1};
  }
}

}  // namespace vintrell
