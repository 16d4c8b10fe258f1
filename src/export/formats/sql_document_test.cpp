/*
 * Exports copies of one record through the SQL writer into a string, then searches the finished
 * text for statement starts, row starts and ends. One test checks how INSERTs are split, by row
 * count and, for MySQL, also by size; the other checks that COPY keeps its rows in a single block.
 */
#include "export/formats/sql_document.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"
#include "tests/string_sink.h"

namespace vintrell {
namespace {

// The SQL of `count` copies of a record, every column and Raw chosen.
std::string SqlOf(const ExportOptions& options, std::size_t count) {
  RecordStyle style;
  style.columns = DefaultColumns(true);
  const RecordBytes record = BuildRecord({{"ForumName", "Forum"}, {"GoWord", "go"}});
  StringSink sink;
  Output out(sink, ExitWithCode, "\n");
  const auto writer = MakeSqlWriter(out, style, options);
  // Numbers start at 1 and differ per row, so the copies do not share a Record value.
  for (std::size_t i = 1; i <= count; ++i) {
    EXPECT_EQ(writer->Add(ForumRecord(record), i), kExportSuccess);
  }
  EXPECT_EQ(writer->Finish(true), kExportSuccess);
  out.Finish();
  return sink.text;
}

// The statements that hold rows, each as its rows' count and its bytes.
struct Statement {
  std::size_t rows = 0;
  std::size_t bytes = 0;
};
std::vector<Statement> RowStatements(const std::string& sql, std::string_view start,
                                     std::string_view end) {
  std::vector<Statement> statements;
  for (std::size_t at = sql.find(start); at != std::string::npos; at = sql.find(start, at + 1)) {
    const std::size_t stop = sql.find(end, at);
    Statement& made = statements.emplace_back();
    made.bytes = stop + end.size() - at;
    // Each row opens a line with its parenthesis, while the column list's follows the table name
    // on the INSERT line and so is not counted.
    for (std::size_t row = sql.find("\n(", at); row < stop; row = sql.find("\n(", row + 1)) {
      ++made.rows;
    }
  }
  return statements;
}

TEST(SqlDocumentTest, RowsGoInBatchesAndMysqlsStatementsStayWithinAPacket) {
  struct Case {
    SqlDialect dialect;
    std::size_t batch;
    std::size_t records;
    std::vector<std::size_t> rows;  // of each INSERT
  };
  // A row with Raw takes some 2 KB: 1,000 of them pass the 1 MiB MySQL's
  // INSERTs keep within, which the portable SQL does not mind.
  const Case cases[] = {
      {SqlDialect::kPortable, 3, 7, {3, 3, 1}},
      {SqlDialect::kPortable, 10000, 1000, {1000}},
      {SqlDialect::kMysql, 2, 3, {2, 1}},
  };
  for (const Case& c : cases) {
    ExportOptions options;
    options.dialect = c.dialect;
    options.batch = c.batch;
    const std::string sql = SqlOf(options, c.records);
    std::vector<std::size_t> rows;
    for (const Statement& statement : RowStatements(sql, "INSERT INTO", ");\n")) {
      rows.push_back(statement.rows);
    }
    EXPECT_EQ(rows, c.rows) << c.batch;
    // With 7 records in batches of 3, Add closes two INSERTs and leaves one row open; Finish must
    // end that statement before COMMIT.
    EXPECT_TRUE(sql.ends_with(");\nCOMMIT;\n"));
  }
  ExportOptions mysql;
  mysql.dialect = SqlDialect::kMysql;
  mysql.batch = 10000;
  const std::vector<Statement> statements =
      RowStatements(SqlOf(mysql, 1000), "INSERT INTO", ");\n");
  // The batch of 10,000 is never reached, so only size can split here. Raw's 640 bytes make 1,280
  // hex digits, which alone bring 1,000 rows to 1,280,000 bytes, past 1,048,576.
  ASSERT_GT(statements.size(), 1u);
  std::size_t rows = 0;
  for (const Statement& statement : statements) {
    EXPECT_LE(statement.bytes, std::size_t{1} << 20);
    rows += statement.rows;
  }
  // The sum shows that no row is lost or written twice where one INSERT ends and the next begins.
  EXPECT_EQ(rows, 1000u);
}

TEST(SqlDocumentTest, CopysRowsAreOneBlockEndedByItsMark) {
  ExportOptions options;
  options.dialect = SqlDialect::kPostgres;
  options.batch = 2;  // COPY takes every row at once
  const std::string sql = SqlOf(options, 5);
  const std::size_t copy = sql.find("COPY \"forums\" (");
  ASSERT_NE(copy, std::string::npos);
  EXPECT_EQ(sql.find("COPY", copy + 1), std::string::npos);
  const std::string_view rows = std::string_view(sql).substr(sql.find('\n', copy) + 1);
  ASSERT_TRUE(rows.ends_with("\n\\.\nCOMMIT;\n"));
  std::size_t lines = 0;
  for (const char c : rows) lines += c == '\n' ? 1 : 0;
  // The text after the COPY line is five rows, the end mark and COMMIT, seven line ends in all.
  EXPECT_EQ(lines, 5u + 2u);
  // The first Add writes the COPY line, so an export without records must hold none.
  EXPECT_EQ(SqlOf(options, 0).find("COPY"), std::string::npos);
}

}  // namespace
}  // namespace vintrell
