#include "export/formats/sql_document.h"

#include "export/formats/postgres_copy.h"
#include "export/formats/sql_schema.h"
#include "export/formats/sql_writer.h"

namespace vintrell {
namespace {

bool IsPostgres(const ExportOptions& options) { return options.dialect == SqlDialect::kPostgres; }
bool IsMysql(const ExportOptions& options) { return options.dialect == SqlDialect::kMysql; }

SqlTypes TypesFor(const ExportOptions& options) {
  return IsPostgres(options) ? SqlTypes::kPostgres
         : IsMysql(options)  ? SqlTypes::kMysql
                             : SqlTypes::kPortable;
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

}  // namespace

SqlDocument::SqlDocument(Output& out, const ExportOptions& options, const RecordStyle& style)
    : out_(out), options_(options), style_(style) {
  const std::string head = QuotedIdentifier(options.table) + " (" + ColumnNameList(style) + ")";
  rows_start_ =
      IsPostgres(options) ? "COPY " + head + " FROM STDIN;" : "INSERT INTO " + head + " VALUES";
}

void SqlDocument::Open() {
  if (options_.dialect == SqlDialect::kPortable) {
    // What a database must be told for the values to load exact, where
    // whoever loads the file sees it.
    for (const std::string_view line : kPortableSqlNeeds) WriteLine(out_, line);
  }
  if (IsPostgres(options_)) {
    WriteLine(out_, "SET client_encoding = 'UTF8';");
    WriteLine(out_, "SET standard_conforming_strings = on;");
  }
  if (IsMysql(options_)) {
    // What a session may have set otherwise: the texts are UTF-8,
    // identifiers are double-quoted, a backslash is itself, || joins the
    // two literals of a CR LF, and a value that does not fit fails.
    WriteLine(out_, "SET NAMES utf8mb4;");
    WriteLine(out_,
              "SET SESSION sql_mode = "
              "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES,PIPES_AS_CONCAT,STRICT_ALL_TABLES';");
  }
  WriteLine(out_, "BEGIN;");
  if (options_.schema == SqlSchema::kReplace) {
    WriteLine(out_, "DROP TABLE IF EXISTS " + QuotedIdentifier(options_.table) + ";");
  }
  if (options_.schema != SqlSchema::kNone) {
    WriteLine(out_, CreateTableStatement(style_, options_.table, TypesFor(options_)));
  }
}

bool SqlDocument::Add(const ForumRecord& record, std::uint64_t number) {
  if (IsPostgres(options_)) {
    if (rows_in_batch_++ == 0) WriteLine(out_, rows_start_);
    return WriteCopyRow(out_, record, number, style_);
  }
  if (IsMysql(options_)) {
    const std::size_t bound = SqlRecordBound(record, style_, "");
    if (rows_in_batch_ != 0 && bytes_in_batch_ + bound > kMaxMysqlStatement) EndRows();
    bytes_in_batch_ += bound;
  }
  if (rows_in_batch_ == 0) {
    WriteLine(out_, rows_start_);
  } else {
    out_.Write(',');
    out_.EndLine();
  }
  const bool replaced_nul = WriteSqlRow(out_, record, number, style_);
  if (++rows_in_batch_ == options_.batch) EndRows();
  return replaced_nul;
}

void SqlDocument::EndRows() {
  if (rows_in_batch_ == 0) return;
  // COPY's data ends with a line of \. alone.
  WriteLine(out_, IsPostgres(options_) ? "\\." : ";");
  rows_in_batch_ = 0;
  bytes_in_batch_ = 0;
}

void SqlDocument::Close(bool complete) {
  EndRows();
  WriteLine(out_, complete ? "COMMIT;" : "ROLLBACK;");
}

void WriteSqlSchema(Output& out, const ExportOptions& options, const RecordStyle& style) {
  WriteLine(out, CreateTableStatement(style, options.table, TypesFor(options)));
}

}  // namespace vintrell
