// A record's values as a row of a multi-row INSERT that both SQLite's
// shell and PostgreSQL's psql load unchanged.
//
// Record, counts and enumerated codes are integers, flags 0 or 1, texts
// (enumerated ones included) string literals; an enumerated field is its
// text and its code beside it, and Raw a literal of hex digits. Strings
// are single-quoted with the quote doubled and nothing else escaped; a NUL
// in a text is U+2400 (see PutSqlLiteral).
#ifndef VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_

#include <cstdint>
#include <string_view>

#include "export/columns/value_plan.h"
#include "export/formats/line_buffer.h"

namespace vintrell {

// Appends the record's values in parentheses, without a line end; returns
// true when a text of the record held a NUL.
bool AppendSqlRow(LineBuffer& line, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_WRITER_H_
