// -f sql: what comes before the rows, the rows, and the end.
//
// The portable SQL (SQLite's shell and psql load it unchanged) is a
// comment on what other settings or databases need, BEGIN,
// the schema --schema asks for, the rows in INSERTs that name their columns
// and hold up to --batch rows each, and COMMIT. --dialect postgresql first
// sets client_encoding and standard_conforming_strings, so that neither
// server setting can change a value, and sends the rows as one COPY ... FROM
// STDIN, which psql reads from the script. --dialect
// mysql first sets the connection's character set and the sql_mode the
// portable SQL needs, and keeps each INSERT within a packet. An export that
// fails part way ends in ROLLBACK instead of COMMIT.
//
// In an INSERT, Record, counts and enumerated codes are integers, flags 0
// or 1, texts (enumerated ones included) string literals with the quote
// doubled and nothing else escaped; Raw is a literal of hex digits. In
// COPY's text format values are split by TAB; in texts the backslash,
// TAB, LF and CR are \\, \t, \n and \r, so no value can end the data
// early; flags are t and f, Raw a bytea in hex. A NUL, which neither
// PostgreSQL's text nor every loader keeps, is U+2400 in both.
//
// The table: Record is the INTEGER PRIMARY KEY; counts and enumerated codes
// are INTEGER; texts are TEXT; every column is NOT NULL. Flags and Raw
// differ by database: INTEGER 0 or 1 and TEXT of hex digits in the portable
// SQL, BOOLEAN and bytea in PostgreSQL's, INTEGER and BLOB in an SQLite
// file. MariaDB's and MySQL's table is InnoDB in utf8mb4 with exact
// (binary) comparison whatever the database's defaults, and Source, which
// a key cannot take as TEXT, is a VARCHAR.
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

// What -f sql adds to the style.
struct SqlChoices {
  std::string table = "forums";  // TableNameProblem finds nothing in it
  SqlDialect dialect = SqlDialect::kPortable;
  SqlSchema schema = SqlSchema::kCreate;
  std::size_t batch = kDefaultSqlBatch;  // rows per INSERT
};

SqlChoices SqlChoicesOf(const ExportOptions& options);

// -f sql into `out`, its document begun.
std::unique_ptr<ExportWriter> MakeSqlWriter(Output& out, const RecordStyle& style,
                                            const SqlChoices& choices);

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
void WriteSqlSchema(Output& out, const SqlChoices& choices, const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
