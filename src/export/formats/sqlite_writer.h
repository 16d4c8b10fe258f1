// -f sqlite: the records into a table of an SQLite database file, through
// the SQLite library: one prepared INSERT, bound per record, in one
// transaction. Texts are bound as UTF-8 with their length, so a NUL stays
// a NUL; flags are INTEGER 0 or 1, Raw a BLOB of the record's 640 bytes.
//
// A new file is made beside the target and renamed into place when the
// export is whole (output_file.h), without a journal since a failure
// removes it. An existing file is written in place, the transaction keeping
// it as it was until the COMMIT.
#ifndef VINTRELL_EXPORT_FORMATS_SQLITE_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_SQLITE_WRITER_H_

#include <memory>
#include <string>

#include "export/formats/export_writer.h"

namespace vintrell {

// What -f sqlite adds to the style.
struct TableChoices {
  std::string table;  // TableNameProblem finds nothing in it
  TableConflict conflict = TableConflict::kRefuse;
};

// As OpenExportWriter, for -f sqlite.
ExitCode OpenSqliteWriter(const TableChoices& choices, const RecordStyle& style, OutputFile& output,
                          std::unique_ptr<ExportWriter>& writer);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQLITE_WRITER_H_
