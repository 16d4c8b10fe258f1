// The frame around the records of each format: what comes before the first,
// between two and after the last. A library format's table (an SQLite file,
// a spreadsheet) takes the records instead of the Output.
#ifndef VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_
#define VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_

#include <cstdint>
#include <string_view>

#include "export/cli/export_options.h"
#include "export/formats/record_plan.h"
#include "export/formats/record_table.h"
#include "export/formats/record_writers.h"
#include "export/formats/sql_document.h"
#include "platform/output.h"

namespace vintrell {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class ExportDocument {
 public:
  // `table`, when not null, takes the records instead of `out`. All four
  // must outlive the document.
  ExportDocument(Output& out, const ExportOptions& options, const RecordStyle& style,
                 RecordTable* table);

  void Open();
  // Returns 0, or the exit code of a table that failed (said, and undone).
  int Add(const ForumRecord& record, std::uint64_t number);
  // As RecordTable::Expect, for a table; 0 for a text format.
  int Expect(const IncomingFile& file);
  // Ends the document so that what was written stays well-formed. SQL ends
  // in COMMIT only for a complete export: a failed one is rolled back, so
  // loading it leaves nothing half done. Returns 0, or the exit code of a
  // table that could not be made durable.
  int Close(bool complete);

  // Whether the table failed: it is undone, and takes nothing more.
  bool failed() const { return failed_; }

  std::uint64_t records_with_nul() const {
    return table_ != nullptr ? table_->records_with_nul() : records_with_nul_;
  }

 private:
  Output& out_;
  const ExportOptions& options_;
  const RecordStyle& style_;
  RecordTable* table_;
  SqlDocument sql_;
  const RecordPlan plan_;  // JSON and CSV records
  std::uint64_t records_ = 0;
  std::uint64_t records_with_nul_ = 0;
  bool failed_ = false;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_
