#include "export/file_health.h"

#include <memory>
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
  const std::vector<unsigned char> file = DamagedFile();
  FindingTally tally;
  const auto file_findings = std::make_unique<RecordFindings>();
  CheckFileBytes(file, tally, *file_findings);
  EXPECT_EQ(tally.records, 4u);
  EXPECT_EQ(tally.records_with_findings, 3u);
  EXPECT_EQ(tally.total(), 4u);
  EXPECT_EQ(tally.by_kind[static_cast<std::size_t>(FindingKind::kLeftOverBytes)], 1u);
  ASSERT_EQ(file_findings->size(), 1u);
  EXPECT_EQ(Shown((*file_findings)[0]), "0 left-over-bytes 2560+100");
}

// Checked a slice at a time, the file tallies as when checked at once: a
// GO word seen in an earlier slice still counts as shared.
TEST(FileHealthTest, ASlicedCheckTalliesAsTheWholeCheck) {
  const std::vector<unsigned char> file = DamagedFile();
  FindingTally whole;
  const auto whole_findings = std::make_unique<RecordFindings>();
  CheckFileBytes(file, whole, *whole_findings);
  for (const std::uint64_t slice : {1u, 2u, 3u, 4u, 100u}) {
    SlicedFileCheck check(file.size() / kRecordSize);
    int slices = 1;
    while (!check.CheckMore(file, slice)) ++slices;
    EXPECT_EQ(slices, static_cast<int>((4 + slice - 1) / slice)) << "slices of " << slice;
    FindingTally tally;
    const auto file_findings = std::make_unique<RecordFindings>();
    check.Finish(file.size(), tally, *file_findings);
    EXPECT_EQ(tally.records, whole.records) << "slices of " << slice;
    EXPECT_EQ(tally.records_with_findings, whole.records_with_findings) << "slices of " << slice;
    EXPECT_EQ(tally.by_kind, whole.by_kind) << "slices of " << slice;
    ASSERT_EQ(file_findings->size(), 1u);
    EXPECT_EQ(Shown((*file_findings)[0]), "0 left-over-bytes 2560+100");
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
    FindingTally tally;
    const auto file_findings = std::make_unique<RecordFindings>();
    CheckFileBytes(Bytes(FileBytes(c.records)), tally, *file_findings);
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
  const auto findings = std::make_unique<RecordFindings>();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(CheckRecordOfFile(file, i + 1, *findings));
    std::vector<std::string> shown;
    for (const Finding& finding : *findings) shown.push_back(Shown(finding));
    EXPECT_EQ(shown, expected[i]) << "record " << i + 1;
  }
  EXPECT_FALSE(CheckRecordOfFile(file, 0, *findings));
  EXPECT_FALSE(CheckRecordOfFile(file, 5, *findings));
  EXPECT_TRUE(findings->empty());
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
  const auto findings = std::make_unique<RecordFindings>();
  ASSERT_TRUE(CheckRecordOfFile(file, 1, *findings));
  std::vector<std::string> shown;
  for (const Finding& finding : *findings) shown.push_back(Shown(finding));
  const std::vector<std::string> expected = {"1 bytes-past-length 20+22",
                                             "1 unknown-code 229+1",
                                             "1 control-byte 232+1",
                                             "1 flag-value 255+1",
                                             "1 unread-bytes " + std::to_string(unread) + "+" +
                                                 std::to_string(run.offset + run.size - unread),
                                             "1 length-past-room 598+1",
                                             "1 blank-in-go-word 44+1"};
  EXPECT_EQ(shown, expected);

  FindingTally tally;
  const auto file_findings = std::make_unique<RecordFindings>();
  CheckFileBytes({}, tally, *file_findings);
  ASSERT_EQ(file_findings->size(), 1u);
  EXPECT_EQ(Shown((*file_findings)[0]), "0 no-records 0+0");
}

}  // namespace
}  // namespace vintrell
