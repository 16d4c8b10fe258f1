/*
 * Checks the value plan in two ways: by walking one built record through WriteValues, and by
 * listing the names a table would give its columns. The walk's format is a recorder that turns
 * each call into a string, so a single comparison covers the order, the kind and the value of what
 * was handed over.
 */
#include "export/columns/value_plan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"

namespace vintrell {
namespace {

// Writes down every value the walk hands over, as "column=value".
struct ValueTrace {
  // Held by reference, so the plan must outlive the trace; Add looks up each column's key in it by
  // index.
  const ValuePlan& plan;
  std::vector<std::string> seen;

  void Add(std::size_t i, const std::string& value) {
    seen.push_back(std::string(plan.columns[i].key) + "=" + value);
  }
  // WriteValues calls this before each value, so a format must have it even with nothing to write.
  void Lead(std::size_t) {}
  void Number(std::size_t i, std::uint64_t number) { Add(i, std::to_string(number)); }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    // The mark tells the Source, handed over as UTF-8, from the record's own texts, which come
    // with the plan's page.
    Add(i, std::string(text) + (page == CodePage::kUtf8 ? " (utf-8)" : ""));
  }
  void Flag(std::size_t i, bool on) { Add(i, on ? "yes" : "no"); }
  void Count(std::size_t i, std::uint8_t count) { Add(i, std::to_string(count)); }
  void Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
    Add(i, std::string(name) + "/" + std::to_string(code));
  }
  void Raw(std::size_t i, std::span<const unsigned char, kRecordSize> bytes) {
    Add(i, std::to_string(bytes.size()) + " bytes from " + std::to_string(bytes[0]));
  }
};

TEST(ValuePlanTest, EachColumnHandsOverWhatTheRecordHoldsInTheOrderChosen) {
  // 7 shows that a flag is on for a byte other than 1, 200 that a count is unsigned, and 9 is a
  // code without a name.
  RecordBytes bytes = BuildRecord({{"ForumName", "Forum"},
                                   {"GoWord", "go"},
                                   {"RemDupes", 7},
                                   {"PurgeCount", 200},
                                   {"Method", 1},
                                   {"PurgeBy", 9}});
  bytes[0] = 42;
  // A length past the field's room reads on, up to the record's end.
  const FieldPlace new_hmn = record_layout::FieldNamed("NewHmn").place;
  bytes[new_hmn.offset] = 255;
  ColumnList columns;
  ASSERT_EQ(ParseColumnList("PurgeBy,Record,GoWord,Raw,Source,RemDupes,PurgeCount,Method,NewHmn",
                            columns),
            "");
  const ValuePlan plan = MakeValuePlan(columns, NameStyle::kAsLabelled, CodePage::kCp850);
  ValueTrace trace{plan, {}};
  WriteValues(plan, ForumRecord(bytes), 12, "a.db", trace);
  // The length byte itself is no text, hence the 1 taken off.
  const std::string past_room(kRecordSize - new_hmn.offset - 1, '\0');
  const std::vector<std::string> expected = {
      "PurgeBy=Unknown/9",     "Record=12",           "GoWord=go",
      "Raw=640 bytes from 42", "Source=a.db (utf-8)", "RemDupes=yes",
      "PurgeCount=200",        "Method=Always/1",     "NewHmn=" + past_room};
  EXPECT_EQ(trace.seen, expected);
}

TEST(ValuePlanTest, ATableHasAnEnumeratedFieldsCodeBesideItsText) {
  ColumnList columns;
  ASSERT_EQ(ParseColumnList("Record,PurgeBy,ForumName,ResetHmn", columns), "");
  std::vector<std::string> keys;
  ForEachTableColumn(MakeValuePlan(columns, NameStyle::kSnake, CodePage::kCp437),
                     [&](std::string_view key, ValueKind, bool is_code) {
                       // A star marks a code's column, so four chosen columns give six keys here.
                       keys.push_back(std::string(key) + (is_code ? "*" : ""));
                     });
  const std::vector<std::string> expected = {"record",     "purge_by",  "purge_by_code*",
                                             "forum_name", "reset_hmn", "reset_hmn_code*"};
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace vintrell
