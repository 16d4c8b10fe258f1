#include "export/formats/sql_document.h"

#include "export/formats/line_buffer.h"
#include "export/formats/sql_schema.h"
#include "export/formats/sql_writer.h"

namespace vintrell {
namespace {

SqlTypes TypesFor(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::kPostgres:
      return SqlTypes::kPostgres;
    case SqlDialect::kMysql:
      return SqlTypes::kMysql;
    case SqlDialect::kPortable:
      break;
  }
  return SqlTypes::kPortable;
}

constexpr std::string_view kPortableSqlNeeds[] = {
    "-- Standard SQL for SQLite's shell and PostgreSQL's psql. PostgreSQL needs",
    "-- standard_conforming_strings on and a UTF8 client encoding (--dialect",
    "-- postgresql sets both); MariaDB and MySQL need ANSI_QUOTES and",
    "-- NO_BACKSLASH_ESCAPES in utf8mb4 (--dialect mysql sets them).",
};

// The most one INSERT of MariaDB's and MySQL's takes: well within the
// 16 MB packet a server takes by default, and the 4 MB of older ones.
constexpr std::size_t kMaxMysqlStatement = std::size_t{1} << 20;

void WriteLine(Output& out, std::string_view line) {
  out.Write(line);
  out.EndLine();
}

class SqlWriter : public ExportWriter {
 public:
  SqlWriter(Output& out, const RecordStyle& style, const SqlChoices& choices)
      : out_(out), style_(style), choices_(choices), plan_(PlanOf(style)) {
    const std::string head = QuotedIdentifier(choices.table) + " (" + ColumnNameList(style) + ")";
    rows_start_ =
        IsPostgres() ? "COPY " + head + " FROM STDIN;" : "INSERT INTO " + head + " VALUES";
    Open();
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    if (IsPostgres()) {
      if (rows_in_batch_++ == 0) WriteLine(out_, rows_start_);
      Count(AppendSqlRow(line_, SqlRow::kCopy, plan_, record, number, style_.source));
      WriteLine(out_, line_.view());
      return kExportSuccess;
    }
    const bool replaced_nul =
        AppendSqlRow(line_, SqlRow::kInsert, plan_, record, number, style_.source);
    // MySQL: the row's bytes, its comma and line end, counted against the
    // packet.
    const std::size_t bytes = line_.view().size() + 1 + out_.line_end().size();
    if (IsMysql() && rows_in_batch_ != 0 && bytes_in_batch_ + bytes > kMaxMysqlStatement) {
      EndRows();
    }
    bytes_in_batch_ += bytes;
    if (rows_in_batch_ == 0) {
      WriteLine(out_, rows_start_);
    } else {
      out_.Write(',');
      out_.EndLine();
    }
    out_.Write(line_.view());
    Count(replaced_nul);
    if (++rows_in_batch_ == choices_.batch) EndRows();
    return kExportSuccess;
  }

  ExitCode Finish(bool complete) override {
    EndRows();
    WriteLine(out_, complete ? "COMMIT;" : "ROLLBACK;");
    return kExportSuccess;
  }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  bool IsPostgres() const { return choices_.dialect == SqlDialect::kPostgres; }
  bool IsMysql() const { return choices_.dialect == SqlDialect::kMysql; }
  void Count(bool replaced_nul) { records_with_nul_ += replaced_nul ? 1 : 0; }

  void Open() {
    if (choices_.dialect == SqlDialect::kPortable) {
      // What a database must be told for the values to load exact, where
      // whoever loads the file sees it.
      for (const std::string_view line : kPortableSqlNeeds) WriteLine(out_, line);
    }
    if (IsPostgres()) {
      WriteLine(out_, "SET client_encoding = 'UTF8';");
      WriteLine(out_, "SET standard_conforming_strings = on;");
    }
    if (IsMysql()) {
      // What a session may have set otherwise: the texts are UTF-8,
      // identifiers are double-quoted, a backslash is itself, || joins the
      // two literals of a CR LF, and a value that does not fit fails.
      WriteLine(out_, "SET NAMES utf8mb4;");
      WriteLine(out_,
                "SET SESSION sql_mode = "
                "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES,PIPES_AS_CONCAT,STRICT_ALL_TABLES';");
    }
    WriteLine(out_, "BEGIN;");
    if (choices_.schema == SqlSchema::kReplace) {
      WriteLine(out_, "DROP TABLE IF EXISTS " + QuotedIdentifier(choices_.table) + ";");
    }
    if (choices_.schema != SqlSchema::kNone) WriteSqlSchema(out_, choices_, style_);
  }

  void EndRows() {
    if (rows_in_batch_ == 0) return;
    // COPY's data ends with a line of \. alone.
    WriteLine(out_, IsPostgres() ? "\\." : ";");
    rows_in_batch_ = 0;
    bytes_in_batch_ = 0;
  }

  Output& out_;
  const RecordStyle& style_;
  const SqlChoices choices_;
  const ValuePlan plan_;
  LineBuffer line_;
  std::string rows_start_;          // INSERT INTO ... VALUES, or COPY ... FROM STDIN;
  std::size_t rows_in_batch_ = 0;   // portable: rows of the INSERT open; COPY: rows sent
  std::size_t bytes_in_batch_ = 0;  // MySQL: the bytes of the INSERT open
  std::uint64_t records_with_nul_ = 0;
};

}  // namespace

SqlChoices SqlChoicesOf(const ExportOptions& options) {
  return {options.table, options.dialect, options.schema, options.batch};
}

std::unique_ptr<ExportWriter> MakeSqlWriter(Output& out, const RecordStyle& style,
                                            const SqlChoices& choices) {
  return std::make_unique<SqlWriter>(out, style, choices);
}

void WriteSqlSchema(Output& out, const SqlChoices& choices, const RecordStyle& style) {
  WriteLine(out, CreateTableStatement(style, choices.table, TypesFor(choices.dialect)));
}

}  // namespace vintrell
