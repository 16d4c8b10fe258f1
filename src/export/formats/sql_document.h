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
#include <string>

#include "export/cli/export_options.h"
#include "export/formats/record_writers.h"
#include "platform/output.h"

namespace vintrell {

class SqlDocument {
 public:
  SqlDocument(Output& out, const ExportOptions& options, const RecordStyle& style);

  void Open();
  // Returns true when a text of the record held a NUL (written as U+2400).
  bool Add(const ForumRecord& record, std::uint64_t number);
  void Close(bool complete);

 private:
  void EndRows();

  Output& out_;
  const ExportOptions& options_;
  const RecordStyle& style_;
  std::string rows_start_;          // INSERT INTO ... VALUES, or COPY ... FROM STDIN;
  std::size_t rows_in_batch_ = 0;   // portable: rows of the INSERT open; COPY: rows sent
  std::size_t bytes_in_batch_ = 0;  // MySQL: the most the INSERT open has taken
};

// --fields -f sql: the CREATE TABLE alone, with its line end.
void WriteSqlSchema(Output& out, const ExportOptions& options, const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_DOCUMENT_H_
