/*
 * Checks the cells built from a record: their order and types, what becomes of a NUL, and whether
 * earlier texts survive the decoding of later ones. The first two tests build record bytes and a
 * plan, then read the row by position. The last one is about LineBuffer instead and expects the
 * process to die.
 */
#include "export/formats/table_values.h"

#include <string>

#include <gtest/gtest.h>

#include "export/formats/line_buffer.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

// Decodes every byte, without the shortcut TableValues takes for plain ASCII.
std::string Utf8(std::string_view text, CodePage page) {
  std::string utf8;
  for (const char c : text) utf8 += Utf8Of(page, static_cast<unsigned char>(c));
  return utf8;
}

TEST(TableValuesTest, ANulStaysOrBecomesTheSymbolAsTheLibraryNeeds) {
  const RecordBytes bytes =
      BuildRecord({{"ForumName", std::string("a\0b\x82", 4)}, {"GoWord", "g"}, {"PurgeBy", 3}});
  ColumnList columns;
  ASSERT_EQ(ParseColumnList("ForumName,GoWord,PurgeBy,Record,Raw,RemDupes", columns), "");
  const ValuePlan plan = MakeValuePlan(columns, NameStyle::kAsLabelled, CodePage::kCp437);
  using Type = TableValue::Type;
  for (const bool symbol : {false, true}) {
    TableValues values(plan, symbol);
    const auto row = values.Of(ForumRecord(bytes), 5, "");
    // Six columns give seven cells: PurgeBy takes row[2] for its name and row[3] for its code.
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0].type, Type::kText);
    // Byte 0x82 is U+00E9 in cp437, two bytes in UTF-8, so the four stored bytes become five when
    // the NUL stays.
    EXPECT_EQ(row[0].text, symbol ? "a\u2400b\u00e9" : std::string("a\0b\u00e9", 5));
    EXPECT_EQ(row[1].text, "g");
    EXPECT_EQ(row[2].text, "Days");
    EXPECT_EQ(row[3].type, Type::kNumber);
    EXPECT_EQ(row[3].number, 3);
    EXPECT_EQ(row[4].number, 5);
    EXPECT_EQ(row[5].type, Type::kBytes);
    // The same address shows that Raw is a view of the record, not a copy.
    EXPECT_EQ(row[5].text.data(), reinterpret_cast<const char*>(bytes.data()));
    EXPECT_EQ(row[5].text.size(), kRecordSize);
    EXPECT_EQ(row[6].type, Type::kFlag);
    EXPECT_EQ(row[6].number, 0);
    EXPECT_TRUE(values.held_nul());
    // This call refills the cells, so `row` must not be read after it.
    values.Of(ForumRecord(BuildRecord({})), 6, "");
    EXPECT_FALSE(values.held_nul());
  }
}

// Short decoded texts live inside their strings: a value's view must not
// move when a later text of the same record is decoded.
TEST(TableValuesTest, EveryDecodedTextOfARecordStaysReadable) {
  std::vector<FieldValue> fields;
  std::vector<const record_layout::FieldDescription*> texts;
  ColumnList columns;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const record_layout::FieldDescription& field = record_layout::kFields[i];
    if (field.kind != record_layout::FieldKind::kText) continue;
    // One byte from 0x80 up forces decoding, and its differing from field to field exposes a view
    // that shows another's text.
    fields.push_back({field.name, std::string(1, static_cast<char>(0x80 + i))});
    texts.push_back(&field);
    columns.Add(static_cast<ColumnId>(i + 1));
  }
  const RecordBytes bytes = BuildRecord(fields);
  const ValuePlan plan = MakeValuePlan(columns, NameStyle::kAsLabelled, CodePage::kCp866);
  TableValues values(plan, false);
  const auto row = values.Of(ForumRecord(bytes), 1, "");
  ASSERT_EQ(row.size(), fields.size());
  // Compared only once the whole row is built, when every later text has been decoded.
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i].text, Utf8(RecordText(bytes, texts[i]->place), CodePage::kCp866))
        << texts[i]->name;
  }
}

TEST(LineBufferDeathTest, AWriterPastItsRoomStopsTheProgram) {
  LineBuffer line;
  line.Append("ab");
  EXPECT_EQ(line.view(), "ab");
  // The callback is given room for 2 bytes and returns an end 3 bytes on.
  EXPECT_DEATH(line.Put(2, [](char* p) { return p + 3; }), "wrote past its room");
}

}  // namespace
}  // namespace vintrell
