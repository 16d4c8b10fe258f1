/*
 * Feeds literal CSV texts through TextInput into CsvRows and checks the header result, the cells
 * and the status of the rows. ReadAll does the whole run and gathers it in one Read, so a test
 * only states its input and what should come out.
 */
#include "import/csv_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/test_input.h"

namespace vintrell {
namespace {

constexpr ColumnSlot kForumName = FieldSlot("ForumName");
constexpr ColumnSlot kGoWord = FieldSlot("GoWord");
constexpr ColumnSlot kMethod = FieldSlot("Method");

// Adds the outcome of the header to what ReadEveryRow collects.
struct Read : ReadRows {
  std::string header_problem;
  std::vector<std::string> unknown;
};

Read ReadAll(std::string_view text) {
  TestInput file(text);
  TextInput input(file.handle());
  CsvRows rows(input);
  Read read;
  read.header_problem = rows.ReadHeader();
  read.unknown = rows.unknown_names();
  // Rows are read only after a usable header, since without one there are no columns to place the
  // values in.
  if (read.header_problem.empty()) ReadEveryRow(rows, read);
  return read;
}

TEST(CsvRowsTest, ReadsAnyDelimiterLineEndAndNameStyle) {
  // One table in four forms: comma with CR LF, semicolon without a final line end, tab with an
  // empty line between the rows, and space. In the last, the two blanks after B enclose an empty
  // GoWord. The byte order mark must be gone before CsvRows looks for the first name, as it has no
  // code to skip it.
  const std::string_view texts[] = {
      "ForumName,GoWord,Method,MethodCode\r\n\"A, \"\"1\"\"\",IBMCOM,Ask,2\r\nB,,Never,0\r\n",
      "\xEF\xBB\xBF"
      "forum_name;go_word;method;method_code\n\"A, \"\"1\"\"\";IBMCOM;Ask;2\nB;;Never;0",
      "ForumName\tGoWord\tMethod\tMethodCode\n\"A, \"\"1\"\"\"\tIBMCOM\tAsk\t2\n\nB\t\tNever\t0\n",
      "ForumName GoWord Method MethodCode\n\"A, \"\"1\"\"\" IBMCOM Ask 2\nB  Never 0\n",
  };
  for (const std::string_view text : texts) {
    const Read read = ReadAll(text);
    ASSERT_EQ(read.header_problem, "") << text;
    ASSERT_EQ(read.rows.size(), 2u) << text << read.problem;
    EXPECT_EQ(read.rows[0].cells[kForumName].text, "A, \"1\"") << text;
    EXPECT_EQ(read.rows[0].cells[kGoWord].text, "IBMCOM") << text;
    EXPECT_EQ(read.rows[0].cells[kMethod].text, "Ask") << text;
    EXPECT_EQ(read.rows[0].cells[CodeSlot(kMethod)].text, "2") << text;
    // GoWord is a text column, so its empty cell is an empty text, not a missing value.
    EXPECT_EQ(read.rows[1].cells[kGoWord].kind, CellValue::Kind::kText) << text;
    EXPECT_EQ(read.rows[1].cells[kGoWord].text, "") << text;
  }
}

TEST(CsvRowsTest, QuotedFieldsKeepLineEndsAndNulBytes) {
  // The row of "" counts as a row, unlike an empty line, and the CR alone in x\ry does not end
  // one. The NUL needs a string of explicit length, as a plain literal would be cut off there.
  const Read read = ReadAll(std::string("ForumName\r\n\"a\r\nb\"\r\nx\ry\r\n\"\"\r\nn") +
                            std::string("\0l", 2) + "\r\n");
  ASSERT_EQ(read.rows.size(), 4u) << read.problem;
  EXPECT_EQ(read.rows[0].cells[kForumName].text, "a\r\nb");
  EXPECT_EQ(read.rows[1].cells[kForumName].text, "x\ry");
  EXPECT_EQ(read.rows[2].cells[kForumName].text, "");
  EXPECT_EQ(read.rows[3].cells[kForumName].text, std::string("n\0l", 3));
}

TEST(CsvRowsTest, HeaderAndRowProblems) {
  EXPECT_EQ(ReadAll("").header_problem, "no header row of column names");
  // Both spellings mean the same column; the message gives the later one.
  EXPECT_EQ(ReadAll("ForumName,forum_name\n").header_problem, "column 'forum_name' given twice");
  EXPECT_EQ(ReadAll("ForumName,Colour,Size\n").unknown,
            (std::vector<std::string>{"Colour", "Size"}));
  // The first row has one value for two columns. It is refused alone, and the row after it still
  // reads.
  const Read short_row = ReadAll("ForumName,GoWord\nA\nB,C\n");
  ASSERT_EQ(short_row.statuses.size(), 2u);
  EXPECT_EQ(short_row.statuses[0], RowStatus::kBadRow);
  EXPECT_EQ(short_row.statuses[1], RowStatus::kRow);
  const Read open_quote = ReadAll("ForumName\n\"A\n");
  ASSERT_EQ(open_quote.statuses.size(), 1u);
  EXPECT_EQ(open_quote.statuses[0], RowStatus::kBroken);
  // Input is left after the stray x, yet one status is expected: reading ends at a broken row.
  const Read after_quote = ReadAll("ForumName,GoWord\n\"A\"x,B\n");
  ASSERT_EQ(after_quote.statuses.size(), 1u);
  EXPECT_EQ(after_quote.statuses[0], RowStatus::kBroken);
}

}  // namespace
}  // namespace vintrell
