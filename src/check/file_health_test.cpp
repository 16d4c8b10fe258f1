#include "check/file_health.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"

namespace vintrell {
namespace {

std::vector<unsigned char> Bytes(const std::string& file) { return {file.begin(), file.end()}; }

std::string Shown(const Finding& finding) {
  std::string text = std::to_string(finding.record) + " " + std::string(FindingName(finding.kind));
  const ByteRange bytes = FindingBytes(finding);
  return text + " " + std::to_string(bytes.offset) + "+" + std::to_string(bytes.size);
}

// The whole file checked `slice` records at a time: its tally, and its own
// findings as Shown has them.
struct WholeCheck {
  FindingTally tally;
  std::vector<std::string> file_findings;
  int slices = 1;
};
WholeCheck CheckWhole(const std::vector<unsigned char>& file,
                      std::uint64_t slice = std::uint64_t{1} << 40) {
  WholeCheck whole;
  FileCheck check(file.size() / kRecordSize);
  while (!check.CheckMore(file, slice)) {
    ++whole.slices;
  }
  for (const Finding& finding : check.Finish(file.size())) {
    whole.file_findings.push_back(Shown(finding));
  }
  whole.tally = check.tally();
  return whole;
}

// Sound, a flag of 2, record 1's GO word in other capitals, an empty GO
// word, then 100 bytes past the last whole record.
std::vector<unsigned char> DamagedFile() {
  return Bytes(FileBytes({BuildRecord({{"ForumName", "Sound"}, {"GoWord", "ibmcom"}}),
                          BuildRecord({{"ForumName", "Flag"}, {"GoWord", "flag"}, {"SavePrg", 2}}),
                          BuildRecord({{"ForumName", "Twin"}, {"GoWord", "IBMcom"}}),
                          BuildRecord({{"ForumName", "None"}})}) +
               std::string(100, 'x'));
}

TEST(FileHealthTest, TheFileAsTheCheckOfItSaysIt) {
  const WholeCheck whole = CheckWhole(DamagedFile());
  EXPECT_EQ(whole.tally.records, 4u);
  EXPECT_EQ(whole.tally.records_with_findings, 3u);
  EXPECT_EQ(whole.tally.total(), 4u);
  EXPECT_EQ(whole.tally.by_kind[static_cast<std::size_t>(FindingKind::kLeftOverBytes)], 1u);
  EXPECT_EQ(whole.file_findings, std::vector<std::string>{"0 left-over-bytes 2560+100"});
}

// Checked a slice at a time, the file tallies as when checked at once: a
// GO word seen in an earlier slice still counts as shared.
TEST(FileHealthTest, ASlicedCheckTalliesAsTheWholeCheck) {
  const std::vector<unsigned char> file = DamagedFile();
  const WholeCheck whole = CheckWhole(file);
  for (const std::uint64_t slice : {1u, 2u, 3u, 4u, 100u}) {
    const WholeCheck sliced = CheckWhole(file, slice);
    EXPECT_EQ(sliced.slices, static_cast<int>((4 + slice - 1) / slice)) << "slices of " << slice;
    EXPECT_EQ(sliced.tally.records, whole.tally.records) << "slices of " << slice;
    EXPECT_EQ(sliced.tally.records_with_findings, whole.tally.records_with_findings)
        << "slices of " << slice;
    EXPECT_EQ(sliced.tally.by_kind, whole.tally.by_kind) << "slices of " << slice;
    EXPECT_EQ(sliced.file_findings, std::vector<std::string>{"0 left-over-bytes 2560+100"});
  }
}

// The records whose structure is broken (a length past its room, a flag
// other than 0 or 1, a code outside its table) are counted; more than half
// of them, and the file does not look like a forum file.
TEST(FileHealthTest, TheShareOfBrokenRecordsSaysWhetherItIsAForumFile) {
  const RecordBytes sound = BuildRecord({{"ForumName", "Sound"}, {"GoWord", "sound"}});
  RecordBytes noise;
  noise.fill(0xFF);
  RecordBytes control = sound;  // findings, but not of the structure
  SetByte(control, 2, 0x01);
  struct Case {
    std::vector<RecordBytes> records;
    std::uint64_t broken;
    bool forum_file;
  };
  const Case cases[] = {
      {{}, 0, true},
      {{sound, control}, 0, true},
      {{sound, noise}, 1, true},
      {{sound, noise, noise}, 2, false},
      {{noise}, 1, false},
  };
  for (const Case& c : cases) {
    const FindingTally tally = CheckWhole(Bytes(FileBytes(c.records))).tally;
    EXPECT_EQ(tally.records_with_broken_structure, c.broken) << c.records.size() << " records";
    EXPECT_EQ(tally.LooksLikeForumFile(), c.forum_file) << c.records.size() << " records";
  }
}

// Each record's findings as the check of the whole file finds them: the
// GO word of a record before counts, one after does not.
TEST(FileHealthTest, EachRecordAsTheWholeFileHasIt) {
  const std::vector<unsigned char> file = DamagedFile();
  const std::vector<std::vector<std::string>> expected = {
      {}, {"2 flag-value 597+1"}, {"3 shared-go-word 42+21"}, {"4 empty-go-word 42+1"}};
  RecordFindings findings;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(CheckRecordOfFile(file, i + 1, findings));
    std::vector<std::string> shown;
    for (const Finding& finding : findings) shown.push_back(Shown(finding));
    EXPECT_EQ(shown, expected[i]) << "record " << i + 1;
  }
  EXPECT_FALSE(CheckRecordOfFile(file, 0, findings));
  EXPECT_FALSE(CheckRecordOfFile(file, 5, findings));
  EXPECT_TRUE(findings.empty());
}

// The bytes a finding points at, kind by kind.
TEST(FileHealthTest, TheBytesEachFindingIsAbout) {
  RecordBytes bytes = BuildRecord({{"ForumName", "Clean"},
                                   {"GoWord", "a b"},
                                   {"NewHmn", "ABCDEFGHIJ"},
                                   {"UserName", std::string("x\x01", 2)},
                                   {"Method", 7},
                                   {"RemDupes", 3}});
  SetByte(bytes, record_layout::FieldNamed("NewHmn").place.offset, 11);  // NewHmn runs on
  SetByte(bytes, 20, 'z');  // behind ForumName's length, whose room ends at 41
  // Inside the first run between fields, which no field reads.
  const FieldPlace run = UnreadRuns()[1];
  const std::size_t unread = run.offset + run.size / 2;
  SetByte(bytes, unread, 9);
  const std::vector<unsigned char> file = Bytes(FileBytes({bytes}));
  RecordFindings findings;
  ASSERT_TRUE(CheckRecordOfFile(file, 1, findings));
  std::vector<std::string> shown;
  for (const Finding& finding : findings) shown.push_back(Shown(finding));
  const std::vector<std::string> expected = {"1 bytes-past-length 20+22",
                                             "1 unknown-code 229+1",
                                             "1 control-byte 232+1",
                                             "1 flag-value 255+1",
                                             "1 unread-bytes " + std::to_string(unread) + "+" +
                                                 std::to_string(run.offset + run.size - unread),
                                             "1 length-past-room 598+1",
                                             "1 blank-in-go-word 44+1"};
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(CheckWhole({}).file_findings, std::vector<std::string>{"0 no-records 0+0"});
}

}  // namespace
}  // namespace vintrell
