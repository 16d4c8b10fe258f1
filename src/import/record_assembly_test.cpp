/*
 * Builds records from hand-filled rows and compares the bytes and problems with those expected.
 * DamagedRecord supplies a base whose odd bytes would be lost if a field were written again
 * without need; Hex turns it into a Raw value, Give fills the cells, and Build runs a fresh
 * RecordAssembly. The tests cover an unedited row, single edits, an enumerated text and code that
 * disagree, and the message for each kind of bad value.
 */
#include "import/record_assembly.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

using record_layout::FieldNamed;
using Kind = CellValue::Kind;

// The name must be a known column: the optional is dereferenced unchecked.
ColumnSlot Slot(std::string_view name) { return *SlotNamed(name); }

// Sets the kind and text of a cell; for kBool the caller must also set flag, which is where the
// value is read.
void Give(ImportRow& row, std::string_view column, Kind kind, std::string_view text) {
  CellValue& cell = row.cells[Slot(column)];
  cell.kind = kind;
  cell.text = text;
}

std::string Hex(const RecordBytes& record) {
  std::string hex(2 * kRecordSize, '\0');
  PutHex(hex.data(), {reinterpret_cast<const char*>(record.data()), kRecordSize});
  return hex;
}

// A damaged record: a run-on length, a flag of 7, an unnamed code, bytes
// past a text and where no field reads.
RecordBytes DamagedRecord() {
  RecordBytes record = BuildRecord({{"ForumName", "IBM Forum"},
                                    {"GoWord", "IBMCOM"},
                                    {"Path", "C:\\OZ\\IBMCOM"},
                                    {"PurgeBy", 3},
                                    {"RemDupes", 7},
                                    {"ResetHmn", 9},
                                    {"PurgeCount", 30}});
  // The field's first byte is its text's length. Service has room for 4 characters, so a length of
  // 200 takes in the bytes of the fields after it.
  SetByte(record, FieldNamed("Service").place.offset, 200);  // runs on into Path
  // IBMCOM takes the length byte and six more, so offset 15 lies past the text, where a rewrite of
  // the field could wipe it.
  SetByte(record, FieldNamed("GoWord").place.offset + 15, 'Z');
  const std::vector<FieldPlace> unread = UnreadRuns();
  // The first byte of the first unread run and the last byte of the last one, to catch a loss at
  // either end.
  SetByte(record, unread.front().offset, 0x42);
  SetByte(record, unread.back().offset + unread.back().size - 1, 0x99);
  return record;
}

struct Built {
  RecordBytes record{};
  std::vector<ValueProblem> problems;
};

// The assembly is new for each call, so no base or buffer carries over from one case to the next.
Built Build(const ImportRow& row, CodePage page = CodePage::kCp437) {
  Built built;
  RecordAssembly(page).Build(row, built.record, built.problems);
  return built;
}

TEST(RecordAssemblyTest, RawAloneOrWithItsOwnValuesGivesItsBytes) {
  const RecordBytes damaged = DamagedRecord();
  ImportRow row;
  row.Clear();
  Give(row, "Raw", Kind::kText, Hex(damaged));
  EXPECT_EQ(Build(row).record, damaged);
  // The values the exporter shows for those bytes change nothing.
  std::string service;
  // Decoded from the damaged bytes themselves, so the text is what the page shows for them. It is
  // far longer than Service's room, and encoding it again would be refused; it passes because it
  // equals the base's text.
  DecodeText(RecordText(damaged, FieldNamed("Service").place), CodePage::kCp437, service);
  Give(row, "Service", Kind::kText, service);  // the run-on text, 200 characters
  Give(row, "RemDupes", Kind::kBool, "");
  row.cells[Slot("RemDupes")].flag = true;  // byte 7 shows as true
  // Code 9 has no name and shows as Unknown; text and code together must leave the 9 in place.
  Give(row, "ResetHmn", Kind::kText, "Unknown");
  Give(row, "ResetHmnCode", Kind::kNumber, "9");
  Give(row, "GoWord", Kind::kText, "IBMCOM");  // keeps the 'Z' past it
  // Record is not a field of the record, so its value must leave no trace in the bytes.
  Give(row, "Record", Kind::kNumber, "12");
  const Built built = Build(row);
  EXPECT_TRUE(built.problems.empty());
  EXPECT_EQ(built.record, damaged);
  // The same bytes as a BLOB.
  row.Clear();
  // The view is given its size, because the record holds zero bytes that would end a C string
  // early.
  Give(row, "Raw", Kind::kBlob,
       std::string_view(reinterpret_cast<const char*>(damaged.data()), kRecordSize));
  EXPECT_EQ(Build(row).record, damaged);
}

TEST(RecordAssemblyTest, EditsChangeOnlyTheirFieldsBytes) {
  const RecordBytes damaged = DamagedRecord();
  struct Edit {
    std::string_view column;
    Kind kind;
    std::string_view value;
    std::size_t offset;                // of the byte checked
    std::vector<unsigned char> bytes;  // from there
    CodePage page = CodePage::kCp437;
  };
  const std::size_t path = FieldNamed("Path").place.offset;
  const std::size_t user = FieldNamed("UserName").place.offset;
  // Path's old text has 12 characters and the new one 5, so the two zeros after it show that the
  // old rest is cleared. "never" tests that names match in either case, and the last edit that
  // U+00F8 becomes the single byte 9B in code page 850.
  const Edit edits[] = {
      {"Path", Kind::kText, "D:\\OZ", path, {5, 'D', ':', '\\', 'O', 'Z', 0, 0}},
      {"Pass1Active", Kind::kText, "1", FieldNamed("Pass1Active").place.offset, {1}},
      {"RemDupes", Kind::kText, "false", FieldNamed("RemDupes").place.offset, {0}},
      {"PurgeBy", Kind::kText, "never", FieldNamed("PurgeBy").place.offset, {1}},
      {"PurgeByCode", Kind::kNumber, "4", FieldNamed("PurgeBy").place.offset, {4}},
      {"PurgeCount", Kind::kNumber, "255", FieldNamed("PurgeCount").place.offset, {255}},
      {"UserName",
       Kind::kText,
       "S\xc3\xb8ren",
       user,
       {5, 'S', 0x9B, 'r', 'e', 'n'},
       CodePage::kCp850},
  };
  for (const Edit& edit : edits) {
    ImportRow row;
    row.Clear();
    Give(row, "Raw", Kind::kText, Hex(damaged));
    Give(row, edit.column, edit.kind, edit.value);
    const Built built = Build(row, edit.page);
    EXPECT_TRUE(built.problems.empty()) << edit.column;
    // A slot from kCodeSlots on belongs to a code column; taking that off and adding 1 gives the
    // id of its field. PurgeByCode is thus checked against PurgeBy's place.
    const FieldPlace place =
        ColumnField(Slot(edit.column) < kCodeSlots ? Slot(edit.column)
                                                   : Slot(edit.column) - kCodeSlots + 1)
            .place;
    // Bytes outside the edited field must equal the damaged ones, odd values included.
    for (std::size_t i = 0; i < kRecordSize; ++i) {
      const bool in_field = i >= place.offset && i < place.offset + place.size;
      if (!in_field) {
        EXPECT_EQ(built.record[i], damaged[i]) << edit.column << " byte " << i;
      }
    }
    for (std::size_t i = 0; i < edit.bytes.size(); ++i) {
      EXPECT_EQ(built.record[edit.offset + i], edit.bytes[i]) << edit.column << " +" << i;
    }
  }
}

TEST(RecordAssemblyTest, TextAndCodeThatDisagree) {
  struct Case {
    bool raw;
    std::string_view text;
    std::string_view code;
    int code_written;  // -1: a problem
  };
  // The base's PurgeBy is 3, Days.
  const Case cases[] = {
      {true, "Days", "1", 1},    // the code differs from the base: it wins
      {true, "Never", "3", 1},   // the text differs: it wins
      {true, "Never", "4", -1},  // both differ and disagree
      {true, "Manual", "4", 4},  // both differ and agree
      {false, "Days", "1", -1},  // no base to tell
      {false, "unknown", "200", 200},
  };
  {
    ImportRow row;
    row.Clear();
    // No Raw and no PurgeByCode here, so the 2 is written over a zero byte.
    Give(row, "PurgeBy", Kind::kNumber, "2");  // a number under the name is the code
    const Built built = Build(row);
    EXPECT_TRUE(built.problems.empty());
    EXPECT_EQ(built.record[FieldNamed("PurgeBy").place.offset], 2);
  }
  for (const Case& c : cases) {
    ImportRow row;
    row.Clear();
    if (c.raw) Give(row, "Raw", Kind::kText, Hex(DamagedRecord()));
    Give(row, "PurgeBy", Kind::kText, c.text);
    Give(row, "PurgeByCode", Kind::kNumber, c.code);
    const Built built = Build(row);
    if (c.code_written < 0) {
      ASSERT_EQ(built.problems.size(), 1u) << c.text << c.code;
      // A disagreement is reported on the text's column, not on PurgeByCode.
      EXPECT_EQ(SlotName(built.problems[0].slot), "PurgeBy");
    } else {
      EXPECT_TRUE(built.problems.empty()) << c.text << c.code;
      EXPECT_EQ(built.record[FieldNamed("PurgeBy").place.offset], c.code_written)
          << c.text << c.code;
    }
  }
}

TEST(RecordAssemblyTest, EveryKindOfBadValueIsSaidForItsField) {
  struct Case {
    std::string_view column;
    Kind kind;
    std::string_view value;
    std::string_view what;
    CodePage page = CodePage::kCp437;
  };
  // The entry with an empty message expects no problem. 256 and 300 have three digits and fail on
  // their size, while -1 and 3.0 fail on their characters. The byte E9 begins a longer UTF-8
  // sequence that the text does not finish.
  const Case cases[] = {
      {"Service", Kind::kText, "CISXY", "a text of 5 characters, longer than its room of 4"},
      {"UserName", Kind::kText, "S\xc3\xb8ren", "the character U+00F8 is not in cp437"},
      {"UserName", Kind::kText, "\xd0\x90", "the character U+0410 is not in latin1",
       CodePage::kLatin1},
      {"UserName", Kind::kText, "Jos\xe9", "not UTF-8"},
      {"UserName", Kind::kNumber, "12", ""},  // a number is taken as its digits
      {"UserName", Kind::kOther, "", "a text is wanted, not ''"},
      {"PurgeCount", Kind::kNumber, "256", "'256' is not a count from 0 to 255"},
      {"PurgeCount", Kind::kNumber, "-1", "'-1' is not a count from 0 to 255"},
      {"PurgeCount", Kind::kText, "3.0", "'3.0' is not a count from 0 to 255"},
      {"RemDupes", Kind::kText, "yes", "'yes' is not a flag (true, false, 1 or 0)"},
      {"Method", Kind::kText, "Sometimes",
       "'Sometimes' is not a prompt mode (Never, Always or Ask)"},
      {"MethodCode", Kind::kNumber, "300", "'300' is not a code from 0 to 255"},
      {"Raw", Kind::kText, "00ff", "not the 1280 hex digits of a 640-byte record"},
      {"Raw", Kind::kBlob, "xyz", "a BLOB of 3 bytes, not the record's 640"},
  };
  for (const Case& c : cases) {
    // One column is given, with no good Raw beside it, so exactly one problem may come out. This
    // also shows that a bad Raw does not set off messages for fields the row leaves out.
    ImportRow row;
    row.Clear();
    Give(row, c.column, c.kind, c.value);
    const Built built = Build(row, c.page);
    if (c.what.empty()) {
      EXPECT_TRUE(built.problems.empty()) << c.column << " " << c.value;
      continue;
    }
    ASSERT_EQ(built.problems.size(), 1u) << c.column << " " << c.value;
    // For a code column the slot's name is that column's own, as with MethodCode.
    EXPECT_EQ(SlotName(built.problems[0].slot), c.column);
    EXPECT_EQ(built.problems[0].what, c.what);
  }
}

}  // namespace
}  // namespace vintrell
