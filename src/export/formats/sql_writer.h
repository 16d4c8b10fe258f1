// The records as SQL that both SQLite's shell and PostgreSQL's psql load
// unchanged: one transaction holding a CREATE TABLE with typed columns and
// an INSERT per record.
//
// Record, counts and enumerated codes are INTEGER, flags INTEGER 0 or 1,
// texts (enumerated ones included) TEXT; an enumerated field is its text
// and a column <Field>Code beside it, and Raw is TEXT of hex digits.
// Identifiers are double-quoted, strings single-quoted with the quote
// doubled and nothing else escaped; a NUL in a text is U+2400 (see
// PutSqlLiteral).
#ifndef VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_

#include <cstdint>
#include <string_view>

#include "export/formats/record_writers.h"

namespace vintrell {

// BEGIN and the CREATE TABLE. REQUIRES: TableNameProblem(table) is empty.
void WriteSqlHead(Output& out, const RecordStyle& style, std::string_view table);

// One INSERT without column names (the exporter's name them: WriteSqlRow
// and sql_document.h); returns true when a text of the record held a NUL.
// REQUIRES: table.size() <= 63.
// The most one INSERT of `record` into `table` takes, line end included;
// also room enough for its row alone, or its COPY line.
std::size_t SqlRecordBound(const ForumRecord& record, const RecordStyle& style,
                           std::string_view table);

bool WriteSqlRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style, std::string_view table);

// One record's values in parentheses, as a row of a multi-row INSERT,
// without a line end; returns true when a text of the record held a NUL.
bool WriteSqlRow(Output& out, const ForumRecord& record, std::uint64_t number,
                 const RecordStyle& style);

// The COMMIT.
void WriteSqlTail(Output& out);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
