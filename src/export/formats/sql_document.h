// -f sql. The portable SQL (SQLite's shell and psql load it unchanged) is a
// comment on what other databases need, BEGIN, the schema --schema asks
// for, INSERTs of up to --batch rows that name their columns, and COMMIT
// (ROLLBACK for an export that failed part way). --dialect postgresql first
// sets client_encoding and standard_conforming_strings, so that neither can
// change a value, and sends the rows as one COPY ... FROM STDIN; --dialect
// mysql first sets the character set and sql_mode the portable SQL needs,
// and keeps each INSERT within a packet.
//
// Values: Record, counts and enumerated codes are integers; texts are
// literals with the quote doubled and nothing else escaped, or in COPY's
// text format with \\, \t, \n and \r for the bytes that could end its
// data; a NUL, which not every database keeps, is U+2400. Flags are 0 or 1
// (COPY: t and f), Raw hex digits (COPY: a bytea).
//
// The table: Record is the PRIMARY KEY and every column NOT NULL. Flags and
// Raw are INTEGER and TEXT in the portable SQL, BOOLEAN and bytea in
// PostgreSQL's, INTEGER and BLOB in an SQLite file. MariaDB's and MySQL's
// table is InnoDB in utf8mb4 with binary comparison, and Source, which a
// key cannot take as TEXT, a VARCHAR.
#ifndef VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
#define VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "export/cli/export_options.h"
#include "export/formats/export_writer.h"
#include "export/formats/line_buffer.h"
#include "export/formats/record_style.h"
#include "platform/output.h"

namespace vintrell {

// -f sql into `out`, its document begun, as the options' table, dialect,
// schema and batch ask. The options must outlive the writer.
std::unique_ptr<ExportWriter> MakeSqlWriter(Output& out, const RecordStyle& style,
                                            const ExportOptions& options);

enum class SqlRow : std::uint8_t { kInsert, kCopy };

// Appends the record's values: an INSERT's row in parentheses, or a COPY
// line, without a line end. Returns true when a text held a NUL.
bool AppendSqlRow(LineBuffer& line, SqlRow form, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source);

enum class SqlTypes : std::uint8_t { kPortable, kPostgres, kSqlite, kMysql };

// `name` double-quoted. REQUIRES: it holds no double quote (our own names
// and checked table names never do).
std::string QuotedIdentifier(std::string_view name);

// CREATE TABLE "table" (...); with no line end after the semicolon.
// REQUIRES: TableNameProblem(table) is empty.
std::string CreateTableStatement(const RecordStyle& style, std::string_view table, SqlTypes types);

// The quoted column names in the order values are written, comma-separated.
std::string ColumnNameList(const RecordStyle& style);

// --fields -f sql: the CREATE TABLE alone, with its line end.
void WriteSqlSchema(Output& out, const ExportOptions& options, const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
