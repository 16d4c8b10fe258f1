// A record's values as SQL that both SQLite's shell and PostgreSQL's psql
// load unchanged, as a row of the multi-row INSERTs of sql_document.h.
//
// Record, counts and enumerated codes are INTEGER, flags INTEGER 0 or 1,
// texts (enumerated ones included) TEXT; an enumerated field is its text
// and a column <Field>Code beside it, and Raw is TEXT of hex digits.
// Identifiers are double-quoted, strings single-quoted with the quote
// doubled and nothing else escaped; a NUL in a text is U+2400 (see
// PutSqlLiteral).
#ifndef VINTRELL_EXPORT_SQL_WRITER_H_
#define VINTRELL_EXPORT_SQL_WRITER_H_

#include <cstdint>
#include <string_view>

#include "export/record_writers.h"

namespace vintrell {

// The most one INSERT of `record` into `table` takes, line end included;
// also room enough for its row alone, or its COPY line.
// REQUIRES: table.size() <= 63.
std::size_t SqlRecordBound(const ForumRecord& record, const RecordStyle& style,
                           std::string_view table);

// One record's values in parentheses, as a row of a multi-row INSERT,
// without a line end; returns true when a text of the record held a NUL.
bool WriteSqlRow(Output& out, const ForumRecord& record, std::uint64_t number,
                 const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_SQL_WRITER_H_
