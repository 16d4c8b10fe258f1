// -f sql as a whole: what comes before the rows, the rows, and the end.
//
// The portable SQL (SQLite's shell and psql load it unchanged) is a
// comment on what other settings or databases need, BEGIN,
// the schema --schema asks for, the rows in INSERTs that name their columns
// and hold up to --batch rows each, and COMMIT. --dialect postgresql first
// sets client_encoding and standard_conforming_strings, so that neither
// server setting can change a value, and sends the rows as one COPY ... FROM
// STDIN, which psql reads from the script (postgres_copy.h). --dialect
// mysql first sets the connection's character set and the sql_mode the
// portable SQL needs, and keeps each INSERT within a packet. An export that
// fails part way ends in ROLLBACK instead of COMMIT.
#ifndef VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
#define VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "export/cli/export_options.h"
#include "export/formats/export_writer.h"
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

// --fields -f sql: the CREATE TABLE alone, with its line end.
void WriteSqlSchema(Output& out, const SqlChoices& choices, const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
