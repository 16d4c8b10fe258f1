/*
 * Feeds short JSON texts to a JsonRows and checks the rows, statuses and problem texts that come
 * back. ReadAll carries the text through a TestInput and a TextInput, as JSON Lines or as one
 * array, and collects the outcome in a ReadRows. The tests go from good input in varied spacing,
 * through value types and unknown names, to malformed input and what is read after it.
 */
#include "import/json_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/test_input.h"

namespace vintrell {
namespace {

constexpr ColumnSlot kForumName = FieldSlot("ForumName");
constexpr ColumnSlot kMethod = FieldSlot("Method");

ReadRows ReadAll(std::string_view text, bool array) {
  TestInput file(text);
  TextInput input(file.handle());
  JsonRows rows(input, array);
  ReadRows read;
  ReadEveryRow(rows, read);
  return read;
}

TEST(JsonRowsTest, ReadsLinesAndArraysInAnySpacing) {
  // The forms cover CRLF and blank lines, a UTF-8 byte order mark with no final newline, and an
  // array whose second row spells its column forum_name; that spelling must fill the same slot as
  // ForumName.
  const std::string_view forms[][2] = {
      {R"({"ForumName":"A"})"
       "\n"
       R"({"ForumName":"B"})"
       "\r\n\n",
       "lines"},
      {"\xEF\xBB\xBF{\"ForumName\":\"A\"}\n{ \"ForumName\" : \"B\" }", "lines"},
      {"[\n{\"ForumName\":\"A\"},\n{\"ForumName\":\"B\"}\n]\n", "array"},
      {" [ {\"ForumName\":\"A\"} , {\"forum_name\":\"B\"} ] ", "array"},
  };
  for (const auto& [text, form] : forms) {
    const ReadRows read = ReadAll(text, form == std::string_view("array"));
    // An ASSERT, since the lines below index rows 0 and 1.
    ASSERT_EQ(read.rows.size(), 2u) << text << read.problem;
    EXPECT_EQ(read.rows[0].cells[kForumName].text, "A") << text;
    EXPECT_EQ(read.rows[1].cells[kForumName].text, "B") << text;
  }
  EXPECT_TRUE(ReadAll("[]", true).rows.empty());
  // JSON Lines read as an array fails at its first character, so the reading breaks there with no
  // row before it.
  const ReadRows lines_as_array = ReadAll("{\"ForumName\":\"A\"}\n", true);
  ASSERT_EQ(lines_as_array.statuses, std::vector<RowStatus>{RowStatus::kBroken});
  EXPECT_EQ(lines_as_array.problem, "not JSON: not an array of rows (JSON Lines is -f jsonl)");
  EXPECT_TRUE(ReadAll("", false).rows.empty());
}

TEST(JsonRowsTest, TypesValuesAndSplitsAnEnumeratedObject) {
  const ReadRows read =
      ReadAll(R"({"Record":7,"ForumName":"Jos\u00e9 \ud83d\ude00\"\\\/\t","RemDupes":true,)"
              R"("Pass1Active":false,"Method":{"Code":2,"Text":"Ask"},"GoWord":null,"Raw":"00"})",
              false);
  ASSERT_EQ(read.rows.size(), 1u) << read.problem;
  const ImportRow& row = read.rows[0];
  EXPECT_EQ(row.cells[kRecordColumn].kind, CellValue::Kind::kNumber);
  EXPECT_EQ(row.cells[kRecordColumn].text, "7");
  EXPECT_EQ(row.cells[kForumName].text, "Jos\xc3\xa9 \xf0\x9f\x98\x80\"\\/\t");
  EXPECT_EQ(row.cells[8].kind, CellValue::Kind::kBool);  // RemDupes
  EXPECT_TRUE(row.cells[8].flag);
  EXPECT_FALSE(row.cells[9].flag);
  // The object's Text goes to the field's own slot and its Code to the paired code slot.
  EXPECT_EQ(row.cells[kMethod].text, "Ask");
  EXPECT_EQ(row.cells[CodeSlot(kMethod)].text, "2");
  EXPECT_FALSE(row.Given(2));  // GoWord: null is not given
  EXPECT_EQ(row.cells[kRawColumn].text, "00");
  EXPECT_TRUE(row.unknown.empty());
}

TEST(JsonRowsTest, NamesNoColumnHasAreKept) {
  const ReadRows read =
      ReadAll(R"({"ForumNam":"A","Method":{"Code":1,"Txt":"x"},"Extra":[1,{}]})", false);
  ASSERT_EQ(read.rows.size(), 1u) << read.problem;
  // A stray name inside an enumerated object is reported with its outer key, as Method.Txt.
  // Extra's nested value is passed over whole and gives one name.
  EXPECT_EQ(read.rows[0].unknown, (std::vector<std::string>{"ForumNam", "Method.Txt", "Extra"}));
}

// A bad line of JSON Lines is a bad row; a bad array ends the reading.
TEST(JsonRowsTest, MalformedInputIsSaidAtItsRow) {
  const std::string_view cases[][2] = {
      {"{\"ForumName\":\"A\"}\n{\"ForumName\" \"B\"}", "':' expected"},
      {"{\"ForumName\":\"A", "a string runs to the end of the input"},
      {"{\"ForumName\":\"A\"} {}", "more after the row's object on its line"},
      {"[1]", "a row is not an object"},
      {"{\"ForumName\":\"A\"}\n[{\"ForumName\":\"A\"}]",
       "a row is not an object (a JSON array is -f json)"},
      {"{\"PurgeCount\":01}", "a bad number"},
      {"{\"ForumName\":\"\\ud800\"}", "a high surrogate \\u escape without its low half"},
      {"{\"ForumName\":\"\\q\"}", "an unknown escape in a string"},
      {"{\"ForumName\":tru}", "an unknown word"},
      {"[{\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}"
       "]",
       "nested too deep"},
  };
  for (const auto& [text, what] : cases) {
    // The first character picks the form, so the case with an array on its second line is still
    // read as JSON Lines.
    const bool array = text[0] == '[';
    const ReadRows read = ReadAll(text, array);
    ASSERT_FALSE(read.statuses.empty()) << text;
    // The last status is the one tested, because a good row may come first, as in the case of the
    // missing colon.
    EXPECT_EQ(read.statuses.back(), array ? RowStatus::kBroken : RowStatus::kBadRow) << text;
    EXPECT_EQ(read.problem, "not JSON: " + std::string(what)) << text;
  }
}

TEST(JsonRowsTest, TheLineAfterABadLineIsRead) {
  const ReadRows read =
      ReadAll("{\"ForumName\":\"A\"}\nnot JSON\n{\"ForumName\":}\n{\"ForumName\":\"B\"}\n", false);
  EXPECT_EQ(read.statuses, (std::vector<RowStatus>{RowStatus::kRow, RowStatus::kBadRow,
                                                   RowStatus::kBadRow, RowStatus::kRow}));
  // A bad row takes a place in rows too, so the good fourth line is at index 3.
  ASSERT_EQ(read.rows.size(), 4u);
  EXPECT_EQ(read.rows[3].cells[kForumName].text, "B");
}

}  // namespace
}  // namespace vintrell
