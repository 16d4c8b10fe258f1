#include "check/health_check.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;

// What a finding shows, as the text lines put it.
std::string Shown(const Finding& finding) {
  std::string text = std::to_string(finding.record) + " " + std::string(FindingPlace(finding)) +
                     " " + std::to_string(finding.offset) + " " +
                     std::string(FindingName(finding.kind)) + ": ";
  AppendFindingDetail(finding, text);
  return text;
}

std::vector<std::string> Checked(const RecordBytes& bytes, std::uint64_t number = 1) {
  GoWordRegister go_words;
  RecordFindings findings;
  const bool found = CheckRecord(ForumRecord(bytes), number, go_words, findings);
  EXPECT_EQ(found, !findings.empty());
  std::vector<std::string> shown;
  for (const Finding& finding : findings) shown.push_back(Shown(finding));
  return shown;
}

// A record the host would write: a name and a GO word, everything else 0.
RecordBytes Clean() { return BuildRecord({{"ForumName", "Clean"}, {"GoWord", "clean"}}); }

struct Surgery {
  std::size_t offset;
  std::uint8_t byte;
};

struct Case {
  const char* why;
  std::vector<FieldValue> values;  // the record, from zeros
  std::vector<Surgery> bytes;      // then these bytes
  std::vector<std::string> expected;
};

// What the check says of `count` bytes other than 0 in `run`, the first of
// them at `at`.
std::string UnreadFinding(std::size_t at, std::size_t count, FieldPlace run) {
  return "1 (not read) " + std::to_string(at) + " unread-bytes: " + std::to_string(count) +
         (count == 1 ? " byte" : " bytes") + " other than 0 in bytes " +
         std::to_string(run.offset) + " to " + std::to_string(run.offset + run.size - 1) +
         ", which no field reads";
}

TEST(HealthCheckTest, EachKindOfFindingFromItsSmallestRecord) {
  const std::vector<FieldValue> clean = {{"ForumName", "Clean"}, {"GoWord", "clean"}};
  const std::vector<FieldPlace> unread = UnreadRuns();
  const FieldPlace first = unread.front();
  const FieldPlace between = unread[1];  // the first run between fields
  const FieldPlace last = unread.back();
  const auto with = [&](std::vector<FieldValue> more) {
    std::vector<FieldValue> values = clean;
    values.insert(values.end(), more.begin(), more.end());
    return values;
  };
  const Case cases[] = {
      {"the host's record", clean, {}, {}},
      // Values at the edge of each rule are sound.
      {"flag 1, code at its table's end, any count, a blank and 8-bit bytes in a text",
       with({{"SaveOutBox", 1},
             {"Method", 2},
             {"PurgeBy", 4},
             {"ResetHmn", 2},
             {"PurgeCount", 255},
             {"Path", "C:\\A B\\\x80\xFF~"}}),
       {},
       {}},
      {"a text filling its room", with({{"NewHmn", "ABCDEFGHIJ"}}), {}, {}},

      {"a length one past the room",
       with({{"NewHmn", "ABCDEFGHIJ"}}),
       {{598, 11}},
       {"1 NewHmn 598 length-past-room: length 11 past its room of 10: the text runs on 1 "
        "byte past the field"}},
      {"a length past the record's end is read to it",
       with({{"NewHmn", "ABCDEFGHIJ"}}),
       {{598, 255}},
       {"1 NewHmn 598 length-past-room: length 255 past its room of 10: the text runs on 31 "
        "bytes, to the record's end"}},
      {"a flag of 2",
       with({{"SaveOutBox", 2}}),
       {},
       {"1 SaveOutBox 613 flag-value: flag 2, not 0 or 1"}},
      {"a flag of 255",
       with({{"RemDupes", 255}}),
       {},
       {"1 RemDupes 255 flag-value: flag 255, not 0 or 1"}},
      {"a code one past its table",
       with({{"PurgeBy", 5}}),
       {},
       {"1 PurgeBy 363 unknown-code: code 5 outside its purge mode table (0 to 4)"}},
      {"another table's end",
       with({{"Method", 3}}),
       {},
       {"1 Method 229 unknown-code: code 3 outside its prompt mode table (0 to 2)"}},
      {"a byte behind the text's length",
       clean,
       {{10, 'x'}},
       {"1 ForumName 10 bytes-past-length: 1 byte other than 0 in bytes 7 to 41, past the "
        "text's length"}},
      {"bytes behind an empty text, at its room's end",
       with({{"Service", ""}}),
       {{65, 1}, {67, 2}},
       {"1 Service 65 bytes-past-length: 2 bytes other than 0 in bytes 64 to 67, past the "
        "text's length"}},
      {"byte 0", clean, {{first.offset, 1}}, {UnreadFinding(first.offset, 1, first)}},
      {"a run between fields, at its ends",
       clean,
       {{between.offset, 9}, {between.offset + between.size - 1, 9}},
       {UnreadFinding(between.offset, between.size > 1 ? 2 : 1, between)}},
      {"the last run's last byte, the record's",
       clean,
       {{last.offset + last.size - 1, 0x80}},
       {UnreadFinding(last.offset + last.size - 1, 1, last)}},
      {"control bytes: the lowest, the highest below the blank and DEL",
       with({{"UserName", std::string("a\0b\x1F\x7F", 5)}}),
       {},
       {"1 UserName 232 control-byte: control byte 0x00 in the text",
        "1 UserName 234 control-byte: 2 control bytes in the text, bytes 234 to 235: 0x1F 0x7F"}},
      // A run of control bytes is one finding, its values each said once.
      {"a name of NUL bytes",
       {{"ForumName", std::string(36, '\0')}, {"GoWord", "clean"}},
       {},
       {"1 ForumName 2 control-byte: 36 control bytes in the text, bytes 2 to 37: 0x00"}},
      {"more values than are listed",
       with({{"QuickScan", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x01z", 12)}}),
       {},
       {"1 QuickScan " + std::to_string(record_layout::FieldNamed("QuickScan").place.offset + 1) +
        " control-byte: 11 control bytes in the text, bytes " +
        std::to_string(record_layout::FieldNamed("QuickScan").place.offset + 1) + " to " +
        std::to_string(record_layout::FieldNamed("QuickScan").place.offset + 11) +
        ": 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 and 2 others"}},
      {"no forum name",
       {{"GoWord", "clean"}},
       {},
       {"1 ForumName 1 empty-forum-name: empty forum name"}},
      {"no GO word",
       {{"ForumName", "Clean"}},
       {},
       {"1 GoWord 42 empty-go-word: empty GO word: a for= list never selects the forum"}},
      {"a blank in the GO word, at the first",
       {{"ForumName", "Clean"}, {"GoWord", "ibm com x"}},
       {},
       {"1 GoWord 46 blank-in-go-word: a blank in the GO word: a for= list ends at a blank, so "
        "cannot hold it whole"}},
      {"a GO word's run-on characters are the filter's too",
       {{"ForumName", "Clean"}, {"GoWord", "ABCDEFGHIJKLMNOPQRST"}, {"Service", "X Y"}},
       {{42, 24}},
       {"1 GoWord 42 length-past-room: length 24 past its room of 20: the text runs on 4 bytes "
        "past the field",
        "1 GoWord 65 blank-in-go-word: a blank in the GO word: a for= list ends at a blank, so "
        "cannot hold it whole"}},
  };
  for (const Case& c : cases) {
    RecordBytes bytes = BuildRecord(c.values);
    for (const Surgery& surgery : c.bytes) SetByte(bytes, surgery.offset, surgery.byte);
    EXPECT_EQ(Checked(bytes), c.expected) << c.why;
  }
}

// Every row gets its kind's rules, at its own place: nothing here lists
// the fields.
TEST(HealthCheckTest, EveryRowGetsTheRulesOfItsKind) {
  for (const FieldDescription& field : kFields) {
    RecordBytes bytes = Clean();
    const std::size_t at = field.place.offset;
    std::string kind;
    switch (field.kind) {
      case FieldKind::kText:
        SetByte(bytes, at, static_cast<std::uint8_t>(field.place.size));  // room + 1
        kind = "length-past-room";
        break;
      case FieldKind::kFlag:
        SetByte(bytes, at, 2);
        kind = "flag-value";
        break;
      case FieldKind::kEnumerated:
        SetByte(bytes, at, static_cast<std::uint8_t>(field.values->names.size()));
        kind = "unknown-code";
        break;
      case FieldKind::kCount:
        SetByte(bytes, at, 255);
        break;
    }
    GoWordRegister go_words;
    RecordFindings findings;
    CheckRecord(ForumRecord(bytes), 1, go_words, findings);
    if (kind.empty()) {
      EXPECT_TRUE(findings.empty()) << field.name;
      continue;
    }
    ASSERT_FALSE(findings.empty()) << field.name;
    EXPECT_EQ(FindingName(findings[0].kind), kind) << field.name;
    EXPECT_EQ(findings[0].field, &field) << field.name;
    EXPECT_EQ(findings[0].offset, at) << field.name;
  }
}

// Each byte of a record is a field's or an uncovered run's, never both.
TEST(HealthCheckTest, UncoveredRunsAreTheBytesNoRowCovers) {
  std::vector<int> owners(kRecordSize, 0);
  for (const FieldDescription& field : kFields) {
    for (std::size_t at = field.place.offset; at < field.place.offset + field.place.size; ++at) {
      ++owners[at];
    }
  }
  for (const FieldPlace run : UncoveredRuns()) {
    ASSERT_GT(run.size, 0u);
    for (std::size_t at = run.offset; at < run.offset + run.size; ++at) ++owners[at];
  }
  for (std::size_t at = 0; at < kRecordSize; ++at) EXPECT_EQ(owners[at], 1) << "byte " << at;
  // The runs the tests take their unread bytes from are these.
  const std::vector<FieldPlace> runs = UncoveredRuns();
  const std::vector<FieldPlace> tests_runs = UnreadRuns();
  ASSERT_EQ(runs.size(), tests_runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].offset, tests_runs[i].offset) << i;
    EXPECT_EQ(runs[i].size, tests_runs[i].size) << i;
  }
}

TEST(HealthCheckTest, SharedGoWordsAsTheFilterComparesThem) {
  struct SharedCase {
    const char* why;
    std::vector<std::string> go_words;  // of records 1, 2, ...
    std::vector<std::string> expected;
  };
  const SharedCase cases[] = {
      {"different words", {"ibmcom", "dbase", "base"}, {}},
      {"A to Z folded",
       {"IBMcom", "dbase", "ibmCOM", "IBMCOM"},
       {"3 GoWord 42 shared-go-word: the GO word ibmCOM of record 1 too (A to Z folded): a for= "
        "list cannot tell them apart",
        "4 GoWord 42 shared-go-word: the GO word IBMCOM of record 1 too (A to Z folded): a for= "
        "list cannot tell them apart"}},
      // The word as the detail's printable ASCII has it: other bytes as
      // their hex.
      {"a word of other bytes",
       {"Caf\x82 \"q\"\\", "caf\x82 \"q\"\\"},
       {"1 GoWord 47 blank-in-go-word: a blank in the GO word: a for= list ends at a blank, so "
        "cannot hold it whole",
        "2 GoWord 47 blank-in-go-word: a blank in the GO word: a for= list ends at a blank, so "
        "cannot hold it whole",
        "2 GoWord 42 shared-go-word: the GO word caf[82] [22]q[22][5C] of record 1 too (A to Z "
        "folded): a for= list cannot tell them apart"}},
      // The filter folds A to Z only: cp437's capital and small A umlaut
      // stay apart.
      {"8-bit letters are not folded", {"\x8E", "\x84"}, {}},
      {"empty GO words are empty, not shared",
       {"", ""},
       {"1 GoWord 42 empty-go-word: empty GO word: a for= list never selects the forum",
        "2 GoWord 42 empty-go-word: empty GO word: a for= list never selects the forum"}},
  };
  for (const SharedCase& c : cases) {
    GoWordRegister go_words;
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < c.go_words.size(); ++i) {
      const RecordBytes bytes = BuildRecord({{"ForumName", "Name"}, {"GoWord", c.go_words[i]}});
      RecordFindings findings;
      CheckRecord(ForumRecord(bytes), i + 1, go_words, findings);
      for (const Finding& finding : findings) shown.push_back(Shown(finding));
    }
    EXPECT_EQ(shown, c.expected) << c.why;
  }
}

// A record of DEL bytes: every length past its room with each character a
// control byte, every flag and code wrong, every unread run filled. Its
// findings are what the rows give.
TEST(HealthCheckTest, TheMostFindingsFitARecordsFindings) {
  RecordBytes bytes;
  bytes.fill(0x7F);
  std::size_t expected = UncoveredRuns().size();
  for (const FieldDescription& field : kFields) {
    // Its length, and one run of control bytes.
    if (field.kind == FieldKind::kText) expected += 2;
    if (field.kind == FieldKind::kFlag || field.kind == FieldKind::kEnumerated) ++expected;
  }
  GoWordRegister go_words;
  RecordFindings findings;
  CheckRecord(ForumRecord(bytes), 1, go_words, findings);
  EXPECT_EQ(findings.size(), expected);
  // The same record again: its GO word is shared, one finding more.
  CheckRecord(ForumRecord(bytes), 2, go_words, findings);
  EXPECT_EQ(findings.size(), expected + 1);
  EXPECT_EQ(findings[findings.size() - 1].kind, FindingKind::kSharedGoWord);
}

// The longest detail of each kind is printable ASCII without quotes or
// backslashes, which the JSON writers copy as it is: the largest numbers,
// the longest runs and GO words, the bytes that take most room to show.
TEST(HealthCheckTest, EveryDetailIsPlainAscii) {
  RecordBytes bytes;
  bytes.fill(0x80);  // an 8-bit byte: shown as its hex
  for (const FieldDescription& field : kFields) {
    if (field.kind != FieldKind::kText) continue;
    SetByte(bytes, field.place.offset, 255);  // every text runs to the record's end
    for (std::size_t i = 0; i + 1 < field.place.size; ++i) {
      SetByte(bytes, field.place.offset + 1 + i,
              static_cast<std::uint8_t>(i % 33 == 32 ? 0x7F : i % 33));
    }
  }
  GoWordRegister go_words;
  RecordFindings findings;
  constexpr std::uint64_t kLast = ~std::uint64_t{0};
  CheckRecord(ForumRecord(bytes), kLast - 1, go_words, findings);
  CheckRecord(ForumRecord(bytes), kLast, go_words, findings);
  std::vector<Finding> all(findings.begin(), findings.end());
  CheckFileSize(kLast, findings);
  all.insert(all.end(), findings.begin(), findings.end());
  for (const Finding& finding : all) {
    std::string detail;
    AppendFindingDetail(finding, detail);
    for (const char c : detail) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F && c != '"' && c != '\\') << detail;
    }
  }
  // The worst cases were reached: the GO word shown cut short, of the
  // largest record number.
  ASSERT_EQ(all.size() >= 2 ? all[all.size() - 2].kind : FindingKind::kNoRecords,
            FindingKind::kSharedGoWord);
  std::string shared;
  AppendFindingDetail(all[all.size() - 2], shared);
  EXPECT_NE(shared.find("... of record " + std::to_string(kLast - 1)), std::string::npos) << shared;
}

// The register as a file of many forums fills it: grown on the way, or
// sized at once for the file, it finds every word's first record, A to Z
// folded, and takes a new word as new.
TEST(HealthCheckTest, TheGoWordRegisterKnowsEveryWordAsItGrows) {
  constexpr std::uint64_t kWords = 5000;  // several times the first table's room
  for (const std::uint64_t reserved : {std::uint64_t{0}, std::uint64_t{10}, kWords}) {
    GoWordRegister go_words;
    go_words.Reserve(reserved);
    for (std::uint64_t i = 1; i <= kWords; ++i) {
      ASSERT_EQ(go_words.Add("GO" + std::to_string(i), i), 0u) << i << ", reserved " << reserved;
    }
    for (std::uint64_t i = 1; i <= kWords; ++i) {
      ASSERT_EQ(go_words.Add("go" + std::to_string(i), kWords + i), i)
          << i << ", reserved " << reserved;
    }
    EXPECT_EQ(go_words.Add("go0", 3 * kWords), 0u) << "reserved " << reserved;
  }
}

TEST(HealthCheckTest, FileSizes) {
  const std::pair<std::uint64_t, std::vector<std::string>> cases[] = {
      {640, {}},
      {1280, {}},
      {0, {"0 (file) 0 no-records: not one whole 640-byte record"}},
      {641, {"0 (file) 640 left-over-bytes: 1 byte after the last whole record"}},
      {100,
       {"0 (file) 0 no-records: not one whole 640-byte record",
        "0 (file) 0 left-over-bytes: 100 bytes after the last whole record"}},
  };
  for (const auto& [size, expected] : cases) {
    RecordFindings findings;
    CheckFileSize(size, findings);
    std::vector<std::string> shown;
    for (const Finding& finding : findings) shown.push_back(Shown(finding));
    EXPECT_EQ(shown, expected) << "size " << size;
  }
}

}  // namespace
}  // namespace vintrell
