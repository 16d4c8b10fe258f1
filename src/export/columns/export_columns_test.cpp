/*
 * Checks the snake case conversion on sample names, then walks every column id in both styles to
 * see that keys and code keys are distinct and fit their style. The second test gets its ids from
 * kColumnCount, so a field added to kFields is covered without a change here.
 */
#include "export/columns/export_columns.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ColumnNamesTest, SnakeNamesSplitAtEachWordAndDigitRun) {
  struct Case {
    std::string_view name;
    std::string_view snake;
  };
  // A digit run stays with the letters before it and splits only from a capital after it:
  // "Pass1Active" gives "pass1_active", but "Pass1" gives "pass1".
  constexpr Case kCases[] = {
      {"ForumName", "forum_name"},
      {"GoWord", "go_word"},
      {"PurgeByCode", "purge_by_code"},
      {"Pass1Active", "pass1_active"},
      {"ReaWaiPass2", "rea_wai_pass2"},
      {"UlOnPass1", "ul_on_pass1"},
      {"SavePrg", "save_prg"},
      {"Record", "record"},
      {"Raw", "raw"},
      {"ResetHmnCode", "reset_hmn_code"},
  };
  for (const Case& c : kCases) EXPECT_EQ(SnakeName(c.name), c.snake) << c.name;
}

TEST(ColumnNamesTest, EveryColumnHasOneKeyOfEachStyleAndNoneRepeats) {
  for (const NameStyle names : {NameStyle::kAsLabelled, NameStyle::kSnake}) {
    std::set<std::string_view> seen;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      const auto column = static_cast<ColumnId>(id);
      const std::string_view key = ColumnKey(column, names);
      EXPECT_TRUE(seen.insert(key).second) << key;
      if (names == NameStyle::kAsLabelled) {
        EXPECT_EQ(key, ColumnName(column));
      }
      // Unquoted in PostgreSQL: small letters, digits and underscores.
      if (names == NameStyle::kSnake) {
        for (const char c : key) {
          EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << key;
        }
      }
      if (IsFieldColumn(column) && record_layout::IsEnumerated(ColumnField(column).kind)) {
        // Code keys go into the same set as the plain keys, so a field whose own name equals
        // another's code key fails here too.
        EXPECT_TRUE(seen.insert(CodeColumnKey(column, names)).second);
      }
    }
  }
  ColumnId method = 0;
  while (ColumnName(method) != "Method") ++method;
  EXPECT_EQ(CodeColumnKey(method, NameStyle::kAsLabelled), "MethodCode");
  EXPECT_EQ(CodeColumnKey(method, NameStyle::kSnake), "method_code");
}

}  // namespace
}  // namespace vintrell
