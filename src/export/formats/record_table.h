// An export that a library writes into a file of its own kind (an SQLite
// database, a spreadsheet) instead of text through an Output: it takes the
// records one at a time and is whole only once finished.
//
// A failure while writing is the table's to handle: it undoes what it can,
// removes a file it made, says what failed and returns the exit code, which
// the exporter hands up to its caller.
#ifndef VINTRELL_EXPORT_FORMATS_RECORD_TABLE_H_
#define VINTRELL_EXPORT_FORMATS_RECORD_TABLE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "export/cli/export_options.h"
#include "export/formats/record_writers.h"
#include "export/io/output_file.h"
#include "forumfile/forum_record.h"
#include "platform/host_files.h"

namespace vintrell {

// A FILE about to be exported, as far as it is known before it is read.
struct IncomingFile {
  std::string_view path;                 // as messages show it
  std::optional<std::uint64_t> records;  // where its size tells, unfiltered
  std::optional<FileIdentity> identity;  // a regular file's
};

class RecordTable {
 public:
  virtual ~RecordTable() = default;
  // Returns 0, or the exit code of a failure (said, and the table undone);
  // nothing is added after one.
  virtual int Add(const ForumRecord& record, std::uint64_t number) = 0;
  // Told of each FILE before its records are added: a table that cannot
  // take them fails now (said, and undone), before a row is written.
  virtual int Expect(const IncomingFile& /*file*/) { return 0; }
  // Makes a complete export durable; an incomplete one is undone, and
  // leaves the target as it was. Returns 0, or the exit code of a failure.
  virtual int Finish(bool complete) = 0;
  // How many records held a NUL the format could not keep.
  virtual std::uint64_t records_with_nul() const { return 0; }
};

// The table for -f sqlite or -f xlsx, opened on `output` (Check has passed).
// Returns the exit code of a failure, with the message said, else 0 with
// `table` set; null for a text format.
int OpenRecordTable(const ExportOptions& options, const RecordStyle& style, OutputFile& output,
                    std::unique_ptr<RecordTable>& table);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_RECORD_TABLE_H_
