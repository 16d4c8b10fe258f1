// A record's values as SQL: a row of a multi-row INSERT that both SQLite's
// shell and PostgreSQL's psql load unchanged, or a line of PostgreSQL's
// COPY (postgres_copy.h).
//
// In an INSERT, Record, counts and enumerated codes are integers, flags 0
// or 1, texts (enumerated ones included) string literals; an enumerated
// field is its text and its code beside it, and Raw a literal of hex
// digits. Strings are single-quoted with the quote doubled and nothing else
// escaped; a NUL in a text is U+2400 (see PutSqlLiteral).
#ifndef VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_

#include <cstdint>
#include <string_view>

#include "export/columns/value_plan.h"
#include "export/formats/line_buffer.h"

namespace vintrell {

enum class SqlRow : std::uint8_t { kInsert, kCopy };

// Appends the record's values: an INSERT's row in parentheses, or a COPY
// line, without a line end. Returns true when a text held a NUL.
bool AppendSqlRow(LineBuffer& line, SqlRow form, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
