#include "check/health_check.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/text_escapes.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;
using Bytes = std::span<const unsigned char, kRecordSize>;

constexpr const FieldDescription& kGoWord = record_layout::FieldNamed("GoWord");

// The fields and the runs no field covers, in offset order, so that a
// record's findings come in the order of its bytes.
constexpr std::size_t kNoField = std::size(kFields);
struct Section {
  FieldPlace place;
  // In kFields, or kNoField for a run no field reads: an index, as a
  // sanitizer's build compares no addresses at compile time.
  std::size_t field;
};
struct Sections {
  std::array<Section, 2 * std::size(kFields) + 1> at{};
  std::size_t count = 0;
};
constexpr Sections kSections = [] {
  Sections made;
  std::size_t end = 0;
  const auto add_run_to = [&](std::size_t offset) {
    if (offset > end) made.at[made.count++] = {{end, offset - end}, kNoField};
  };
  for (std::size_t field = 0; field < std::size(kFields); ++field) {
    add_run_to(kFields[field].place.offset);
    made.at[made.count++] = {kFields[field].place, field};
    end = kFields[field].place.offset + kFields[field].place.size;
  }
  add_run_to(kRecordSize);
  return made;
}();

constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether the `Room` bytes from `Offset` hold a control byte among their
// first `length` or a byte other than 0 behind them. Most records are
// sound, so this is one pass of constant count over whole 16-byte vectors,
// with no branch on the length and every operand a byte, which compilers
// turn into vector compares; only a section amiss is gone through byte by
// byte.
template <std::size_t Offset, std::size_t Room>
bool AnyAmiss(Bytes bytes, std::uint8_t length) {
  constexpr std::size_t kSpan = std::min((Room + 15) / 16 * 16, kRecordSize - Offset);
  static_assert(kSpan < 256);
  unsigned char amiss = 0;
  for (unsigned i = 0; i < kSpan; ++i) {
    const unsigned char byte = bytes[Offset + i];
    const unsigned char in_room = i < Room ? 0xFF : 0;
    const unsigned char is_char = static_cast<unsigned char>(i) < length ? 0xFF : 0;
    const unsigned char control = IsControl(byte) ? 0xFF : 0;
    amiss |= static_cast<unsigned char>(in_room & ((is_char & control) | (~is_char & byte)));
  }
  return amiss != 0;
}

// Adds `finding`, of the bytes other than 0 in its run, when there are any:
// how many, from the first.
void AddNonZero(Bytes bytes, Finding finding, RecordFindings& findings) {
  finding.value = 0;
  for (std::size_t at = finding.run.offset + finding.run.size; at-- > finding.run.offset;) {
    if (bytes[at] != 0) {
      ++finding.value;
      finding.offset = at;
    }
  }
  if (finding.value > 0) findings.push_back(finding);
}

// What a text's room holds that it should not, byte by byte: the bytes
// behind its length, then each run of control bytes among its characters.
void CheckTextBytes(Bytes bytes, std::uint64_t number, const FieldDescription& field,
                    RecordFindings& findings) {
  const std::size_t room = field.place.size - 1;
  const std::size_t length = bytes[field.place.offset];
  const std::size_t first = field.place.offset + 1;
  if (length < room) {
    const FieldPlace behind{first + length, room - length};
    AddNonZero(bytes, {FindingKind::kBytesPastLength, number, &field, 0, 0, behind}, findings);
  }
  // Characters past the room belong to the fields behind, which answer for
  // them.
  const std::size_t end = first + std::min(length, room);
  for (std::size_t at = first; at < end; ++at) {
    if (!IsControl(bytes[at])) continue;
    const std::size_t from = at;
    while (at + 1 < end && IsControl(bytes[at + 1])) ++at;
    const FieldPlace run{from, at + 1 - from};
    const std::string_view quoted(reinterpret_cast<const char*>(&bytes[from]), run.size);
    findings.push_back({FindingKind::kControlByte, number, &field, from, run.size, run, quoted});
  }
}

// One section's rules, chosen at compile time: a record goes through
// straight-line code with every offset a constant.
template <std::size_t I>
void CheckSection(Bytes bytes, std::uint64_t number, RecordFindings& findings) {
  constexpr FieldPlace place = kSections.at[I].place;
  if constexpr (kSections.at[I].field == kNoField) {
    if (AnyAmiss<place.offset, place.size>(bytes, 0)) {
      AddNonZero(bytes, {FindingKind::kUnreadBytes, number, nullptr, 0, 0, place}, findings);
    }
  } else {
    constexpr const FieldDescription& field = kFields[kSections.at[I].field];
    const std::uint8_t byte = bytes[place.offset];
    if constexpr (field.kind == FieldKind::kText) {
      if (byte > place.size - 1) {
        findings.push_back({FindingKind::kLengthPastRoom, number, &field, place.offset, byte});
      }
      if (AnyAmiss<place.offset + 1, place.size - 1>(bytes, byte)) {
        CheckTextBytes(bytes, number, field, findings);
      }
    } else if constexpr (field.kind == FieldKind::kFlag) {
      if (byte > 1) {
        findings.push_back({FindingKind::kFlagValue, number, &field, place.offset, byte});
      }
    } else if constexpr (field.kind == FieldKind::kEnumerated) {
      if (byte >= field.values->names.size()) {
        findings.push_back({FindingKind::kUnknownCode, number, &field, place.offset, byte});
      }
    }  // a count byte: every value is a count
  }
}

template <std::size_t... I>
void CheckSections(Bytes bytes, std::uint64_t number, RecordFindings& findings,
                   std::index_sequence<I...>) {
  (CheckSection<I>(bytes, number, findings), ...);
}

void AppendHex(unsigned char byte, std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Append(text, kDigits[byte >> 4], kDigits[byte & 0xF]);
}

void AppendRange(FieldPlace run, std::string& text) {
  Append(text, "bytes ", run.offset, " to ", run.offset + run.size - 1);
}

// The values of a run of control bytes, each once, in the order they come:
// at most 8 of them, then how many others.
void AppendControlValues(std::string_view run, std::string& text) {
  constexpr std::size_t kMostListed = 8;
  std::array<bool, 256> seen{};
  std::size_t values = 0;
  for (const char c : run) {
    const auto byte = static_cast<unsigned char>(c);
    if (!seen[byte] && values++ < kMostListed) {
      text += values > 1 ? " 0x" : "0x";
      AppendHex(byte, text);
    }
    seen[byte] = true;
  }
  if (values > kMostListed) {
    const std::size_t others = values - kMostListed;
    Append(text, " and ", others, others == 1 ? " other" : " others");
  }
}

// A GO word in printable ASCII without quotes or backslashes: any other
// byte as its hex in brackets; as many bytes as the field has room for,
// then "..." for a word that runs on.
void AppendGoWord(std::string_view word, std::string& text) {
  constexpr std::size_t kMostShown = kGoWord.place.size - 1;
  for (const char c : word.substr(0, kMostShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += c;
    } else {
      text += '[';
      AppendHex(byte, text);
      text += ']';
    }
  }
  if (word.size() > kMostShown) text += "...";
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
    hash = (hash ^ static_cast<unsigned char>(LowerChar(c))) * 0x100000001B3;
  }
  return hash ^ (hash >> 29);  // the low bits pick the slot: mix the high ones in
}

void GoWordRegister::Prefetch(std::string_view go_word) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(go_word) & (slots_.size() - 1)]);
}

std::string_view GoWordRegister::WordOf(const Entry& entry) const {
  return {words_.data() + entry.at + 1, static_cast<unsigned char>(words_[entry.at])};
}

std::uint64_t GoWordRegister::Add(std::string_view go_word, std::uint64_t number) {
  if (2 * (entries_.size() + 1) > slots_.size()) {
    Rehash(std::max<std::size_t>(1024, 2 * slots_.size()));
  }
  const std::uint64_t hash = Hash(go_word);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.entry == 0) {
      slot = {tag, static_cast<std::uint32_t>(entries_.size() + 1)};
      entries_.push_back({number, words_.size()});
      words_ += static_cast<char>(go_word.size());
      for (const char c : go_word) words_ += LowerChar(c);
      return 0;
    }
    if (slot.tag != tag) continue;
    const Entry& entry = entries_[slot.entry - 1];
    const std::string_view word = WordOf(entry);
    const auto same = [](char folded, char c) { return folded == LowerChar(c); };
    if (std::equal(word.begin(), word.end(), go_word.begin(), go_word.end(), same)) {
      return entry.first;
    }
  }
}

void GoWordRegister::Reserve(std::uint64_t count) {
  // Past this a file's table grows as it goes, as a stream's does.
  count = std::min(count, std::uint64_t{1} << 24);
  std::size_t size = std::max<std::size_t>(1024, slots_.size());
  while (size < 2 * (count + 1)) size *= 2;
  entries_.reserve(count);
  // Memory only spoken for, touched as the words come, never copied.
  words_.reserve(count * kGoWord.place.size);
  if (size > slots_.size()) Rehash(size);
}

// The entries are kept small, so a rehash works each hash out again from
// its word: a folded word hashes as the word did.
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

std::vector<FieldPlace> UncoveredRuns() {
  std::vector<FieldPlace> runs;
  for (std::size_t i = 0; i < kSections.count; ++i) {
    if (kSections.at[i].field == kNoField) runs.push_back(kSections.at[i].place);
  }
  return runs;
}

// Out of line: inlined into the loop over a file's records (link-time
// optimisation does that), it made --check of a damaged file a tenth to a
// third slower, measured side by side.
[[gnu::noinline]] bool CheckRecord(const ForumRecord& record, std::uint64_t number,
                                   GoWordRegister& go_words, RecordFindings& findings) {
  findings.clear();
  const Bytes bytes = record.bytes();
  CheckSections(bytes, number, findings, std::make_index_sequence<kSections.count>{});

  constexpr const FieldDescription& kName = record_layout::FieldNamed("ForumName");
  if (bytes[kName.place.offset] == 0) {
    findings.push_back({FindingKind::kEmptyForumName, number, &kName, kName.place.offset, 0});
  }
  // The GO word as the filter reads it: run-on characters included.
  const std::string_view go_word = record.GoWord();
  const std::size_t at = kGoWord.place.offset;
  if (go_word.empty()) {
    findings.push_back({FindingKind::kEmptyGoWord, number, &kGoWord, at, 0});
    return true;
  }
  if (const std::size_t blank = go_word.find(' '); blank != std::string_view::npos) {
    findings.push_back({FindingKind::kBlankInGoWord, number, &kGoWord, at + 1 + blank, 0});
  }
  if (const std::uint64_t first = go_words.Add(go_word, number); first != 0) {
    findings.push_back({FindingKind::kSharedGoWord, number, &kGoWord, at, first, {}, go_word});
  }
  return !findings.empty();
}

void CheckFileSize(std::uint64_t size, RecordFindings& findings) {
  findings.clear();
  const std::uint64_t records = size / kRecordSize;
  if (records == 0) findings.push_back({FindingKind::kNoRecords, 0, nullptr, 0, 0});
  if (size % kRecordSize != 0) {
    findings.push_back(
        {FindingKind::kLeftOverBytes, 0, nullptr, records * kRecordSize, size % kRecordSize});
  }
}

void AppendFindingDetail(const Finding& finding, std::string& text) {
  const std::uint64_t value = finding.value;
  switch (finding.kind) {
    case FindingKind::kLengthPastRoom: {
      const std::size_t room = finding.field->place.size - 1;
      const std::size_t shown = std::min<std::size_t>(value, kRecordSize - finding.offset - 1);
      Append(text, "length ", value, " past its room of ", room, ": the text runs on ",
             shown - room, shown - room == 1 ? " byte" : " bytes",
             shown < value ? ", to the record's end" : " past the field");
      return;
    }
    case FindingKind::kFlagValue:
      Append(text, "flag ", value, ", not 0 or 1");
      return;
    case FindingKind::kUnknownCode:
      Append(text, "code ", value, " outside its ", finding.field->values->kind, " table (0 to ",
             finding.field->values->names.size() - 1, ")");
      return;
    case FindingKind::kBytesPastLength:
    case FindingKind::kUnreadBytes:
      Append(text, value, value == 1 ? " byte other than 0 in " : " bytes other than 0 in ");
      AppendRange(finding.run, text);
      text += finding.kind == FindingKind::kUnreadBytes ? ", which no field reads"
                                                        : ", past the text's length";
      return;
    case FindingKind::kControlByte:
      if (finding.run.size == 1) {
        text += "control byte 0x";
        AppendHex(static_cast<unsigned char>(finding.quoted[0]), text);
        text += " in the text";
        return;
      }
      Append(text, finding.run.size, " control bytes in the text, ");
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
      Append(text, " of record ", value,
             " too (A to Z folded): a for= list cannot tell them apart");
      return;
    case FindingKind::kBlankInGoWord:
      text += "a blank in the GO word: a for= list ends at a blank, so cannot hold it whole";
      return;
    case FindingKind::kLeftOverBytes:
      Append(text, value, value == 1 ? " byte" : " bytes", " after the last whole record");
      return;
    case FindingKind::kNoRecords:
      text += "not one whole 640-byte record";
      return;
  }
}

std::string_view FindingPlace(const Finding& finding) {
  if (finding.field != nullptr) return finding.field->name;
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
