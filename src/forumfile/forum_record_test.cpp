/*
 * Reads back records that BuildRecord lays out from name and value pairs, and checks that
 * ForumRecord finds the values at their places. The rows of kFields tie the two sides together: a
 * test looks up a row by name and passes its place to Text or Byte. Later tests spoil a finished
 * record with SetByte, to pin down which bytes count and where a text must stop. The last one
 * checks the messages BuildRecord stops with.
 */
#include "forumfile/forum_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"

namespace vintrell {
namespace {

TEST(ForumRecordTest, ReadsEveryFieldAtItsOffset) {
  // The byte fields hold 1 to 17, no number twice, and no two texts are alike. Two fields with
  // swapped places therefore fail the test, as would a byte field read from a zeroed byte.
  const std::vector<FieldValue> fields{{"ForumName", "Sample Users Forum"},
                                       {"GoWord", "samples"},
                                       {"Service", "ABC"},
                                       {"Path", "C:\\FR\\SMP"},
                                       {"SavFile", "C:\\FR\\SMP\\SAMPLE.SAV"},
                                       {"Method", 2},
                                       {"UserName", "Sample User"},
                                       {"RemDupes", 1},
                                       {"Pass1Active", 3},
                                       {"ReaWaiPass1", 4},
                                       {"ReadNew", "read new"},
                                       {"QuickScan", "quick"},
                                       {"SendOnPass1", 5},
                                       {"UlOnPass1", 6},
                                       {"DlOnPass1", 7},
                                       {"PurgeBy", 8},
                                       {"PurgeCount", 9},
                                       {"PermScript", "PERM.SCR"},
                                       {"Announcements", "ann"},
                                       {"ShortScans", "short"},
                                       {"LongScans", "long"},
                                       {"GetNames", 10},
                                       {"TempScript", "TEMP.SCR"},
                                       {"DefSections", "1,2,3"},
                                       {"Pass2Pending", 11},
                                       {"SetOptions", 12},
                                       {"UpdateLibs", 13},
                                       {"SavePrg", 14},
                                       {"NewHmn", "hmn"},
                                       {"ResetHmn", 15},
                                       {"ReaWaiPass2", 16},
                                       {"SaveOutBox", 17}};
  // Ties the list to the layout: a row added to kFields without a value here stops the test before
  // anything is compared.
  ASSERT_EQ(fields.size(), std::size(record_layout::kFields));
  const RecordBytes bytes = BuildRecord(fields);
  const ForumRecord r(bytes);
  for (const FieldValue& value : fields) {
    // The result is dereferenced without a check against the end, which holds because BuildRecord
    // has already stopped on a name that has no row.
    const auto& row =
        *std::find_if(std::begin(record_layout::kFields), std::end(record_layout::kFields),
                      [&](const auto& field) { return field.name == value.name; });
    if (value.is_text) {
      EXPECT_EQ(r.Text(row.place), value.text) << value.name;
    } else {
      EXPECT_EQ(r.Byte(row.place), value.byte) << value.name;
    }
  }
  EXPECT_EQ(r.ForumName(), "Sample Users Forum");
  EXPECT_EQ(r.GoWord(), "samples");
  EXPECT_EQ(r.Service(), "ABC");
  EXPECT_EQ(r.Path(), "C:\\FR\\SMP");
  EXPECT_EQ(r.UserName(), "Sample User");
  EXPECT_EQ(r.Pass1Active(), 3);
  // Spot checks of absolute offsets, independent of the layout constants.
  EXPECT_EQ(bytes[1], 18);
  // Only Method was given 2 and only SaveOutBox 17, so these lines pin those two fields. The 18 at
  // offset 1 is the length byte of ForumName, "Sample Users Forum" having 18 characters.
  EXPECT_EQ(bytes[229], 2);
  EXPECT_EQ(bytes[613], 17);
  EXPECT_EQ(bytes[598], 3);
}

TEST(ForumRecordTest, UninterpretedBytesAndBytesPastATextChangeNothing) {
  RecordBytes plain = BuildRecord({{"ForumName", "abc"}, {"GoWord", "go"}});
  // The accessor gives a view into the record, so the name is copied out to stand on its own.
  const std::string name = std::string(ForumRecord(plain).ForumName());
  RecordBytes noisy = plain;
  // Marking both ends of a run shows up a neighbouring byte field that is read one place too early
  // or too late. In a run of one byte both calls set the same byte.
  for (const FieldPlace run : UnreadRuns()) {
    SetByte(noisy, run.offset, 0xAA);
    SetByte(noisy, run.offset + run.size - 1, 0xAA);
  }
  // Behind ForumName's last character.
  SetByte(noisy, record_layout::FieldNamed("ForumName").place.offset + 1 + 3, 'X');
  // The 'X' sits after the length byte and the three characters of "abc". The length byte still
  // says 3, so the name must not grow to "abcX".
  EXPECT_EQ(ForumRecord(noisy).ForumName(), name);
  EXPECT_EQ(ForumRecord(noisy).GoWord(), "go");
  // Goes through the whole layout, so the fields that BuildRecord was given no value for are
  // compared too.
  for (const auto& field : record_layout::kFields) {
    if (field.kind == record_layout::FieldKind::kText) {
      EXPECT_EQ(ForumRecord(noisy).Text(field.place), ForumRecord(plain).Text(field.place))
          << field.name;
    } else {
      EXPECT_EQ(ForumRecord(noisy).Byte(field.place), ForumRecord(plain).Byte(field.place))
          << field.name;
    }
  }
}

TEST(ForumRecordTest, AnOverlongLengthRunsOnButStopsAtTheRecordEnd) {
  RecordBytes record = BuildRecord({{"ForumName", "name"}, {"GoWord", "go"}});
  // Only the length byte changes. The text now claims 45 characters, five more than its room, and
  // the reader is expected to follow it into the next field.
  SetByte(record, record_layout::FieldNamed("ForumName").place.offset, 45);  // room is 40
  const std::string_view name = ForumRecord(record).ForumName();
  ASSERT_EQ(name.size(), 45u);
  // Characters 0 to 39 are the field's own room, so 40 is GoWord's length byte, 2, and 41 and 42
  // are "go".
  EXPECT_EQ(name.substr(40, 3), std::string_view("\x02go", 3));  // GoWord's bytes

  constexpr FieldPlace kNewHmn = record_layout::FieldNamed("NewHmn").place;
  SetByte(record, kNewHmn.offset, 255);  // fewer bytes than that are left after it
  const std::string_view hmn = ForumRecord(record).Text(kNewHmn);
  // The text starts one byte after the offset, so what is left is the record size less that start,
  // however much the length byte claims.
  EXPECT_EQ(hmn.size(), kRecordSize - (kNewHmn.offset + 1));
  // Compares addresses, which also proves that the view points into the record itself and ends
  // exactly where the record does.
  EXPECT_EQ(hmn.data() + hmn.size(), reinterpret_cast<const char*>(record.data()) + kRecordSize);
}

TEST(RecordBuilderDeathTest, AValueThatNoRowTakesStops) {
  // EXPECT_DEATH runs the call in a child process and matches the text against what it writes to
  // stderr, so the wording of the messages is part of the test.
  EXPECT_DEATH(BuildRecord({{"NoSuchField", "x"}}), "NoSuchField: no field of that name");
  EXPECT_DEATH(BuildRecord({{"Method", "Ask"}}), "Method: a text for a byte field");
  EXPECT_DEATH(BuildRecord({{"GoWord", 3}}), "GoWord: a byte for a text field");
  // 256 is the first value too large for a byte. Narrowed before the check it would turn into 0
  // and pass.
  EXPECT_DEATH(BuildRecord({{"PurgeCount", 256}}), "PurgeCount: a byte outside 0 to 255");
}

}  // namespace
}  // namespace vintrell
