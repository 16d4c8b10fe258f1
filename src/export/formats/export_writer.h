// What every format's writer does with an export's records: JSON, JSON
// Lines, CSV and SQL write text through an Output; SQLite and xlsx write a
// file of their own kind through their libraries, whole only once finished.
//
// A failure while writing is the writer's to handle: it undoes what it
// can, removes a file it made, says what failed and returns the exit code,
// which the exporter hands up to its caller.
#ifndef VINTRELL_EXPORT_FORMATS_EXPORT_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_EXPORT_WRITER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/cli/export_options.h"
#include "export/formats/record_style.h"
#include "export/io/output_file.h"
#include "forumfile/forum_record.h"
#include "platform/host_files.h"
#include "platform/output.h"

namespace vintrell {

// A FILE about to be exported, as far as it is known before it is read.
struct IncomingFile {
  std::string_view path;                 // as messages show it
  std::optional<std::uint64_t> records;  // where its size tells, unfiltered
  std::optional<FileIdentity> identity;  // a regular file's
};

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // Returns 0, or the exit code of a failure (said, and the writer
  // undone); nothing is added after one.
  virtual ExitCode Add(const ForumRecord& record, std::uint64_t number) = 0;
  // Told of each FILE before its records are added: a writer that cannot
  // take them fails now (said, and undone), before a row is written.
  virtual ExitCode Expect(const IncomingFile& /*file*/) { return kExportSuccess; }
  // Ends the export so that what was written stays well-formed; a library
  // format makes a complete export durable and undoes an incomplete one,
  // leaving the target as it was. Returns 0, or the exit code of a failure.
  virtual ExitCode Finish(bool /*complete*/) { return kExportSuccess; }
  // How many records held a NUL the format writes otherwise, or as it is
  // where some readers cut at it: none where every reader keeps it (JSON's
  // \u0000, a text bound to SQLite with its length).
  virtual std::uint64_t records_with_nul() const { return 0; }
};

// An export's records in the writer of its format: what failed, and how
// many records held a NUL.
class ExportDocument {
 public:
  // `out` must outlive the document.
  ExportDocument(Output& out, std::unique_ptr<ExportWriter> writer)
      : out_(out), writer_(std::move(writer)) {}

  // Returns 0, or the exit code of a writer that failed (said, and undone).
  ExitCode Add(const ForumRecord& record, std::uint64_t number) {
    return Note(writer_->Add(record, number));
  }
  ExitCode Expect(const IncomingFile& file) { return Note(writer_->Expect(file)); }
  // Ends the document; SQL ends in COMMIT only for a complete export (a
  // failed one is rolled back, so loading it leaves nothing half done).
  // Returns 0, or the exit code of a table that could not be made durable.
  ExitCode Close(bool complete) {
    const ExitCode failed = writer_->Finish(complete);
    out_.Finish();
    return failed;
  }

  // Whether the writer failed: it is undone, and takes nothing more.
  bool failed() const { return failed_; }
  std::uint64_t records_with_nul() const { return writer_->records_with_nul(); }

 private:
  ExitCode Note(ExitCode failed) {
    failed_ = failed_ || static_cast<bool>(failed);
    return failed;
  }

  Output& out_;
  std::unique_ptr<ExportWriter> writer_;
  bool failed_ = false;
};

// The writer of options.format, its document begun: text formats write to
// `out`, library formats open `output` (Check has passed). Returns the exit
// code of a failure, with the message said, else 0 with `writer` set. All
// it is given must outlive the writer.
ExitCode OpenExportWriter(const ExportOptions& options, const RecordStyle& style, Output& out,
                          OutputFile* output, std::unique_ptr<ExportWriter>& writer);

// SOURCE_DATE_EPOCH, which -f xlsx dates its book by instead of the clock,
// so that a reproducible build's files are the same bytes
// (reproducible-builds.org): seconds since 1970 in decimal digits.
struct SourceDate {
  std::optional<std::int64_t> seconds;  // none: the variable is unset or empty
  std::string problem;                  // why a value set cannot be used, or empty
};

// Reads `value`, the variable's (null when unset). Up to the last second
// of the year 9999, which dates in documents can still write.
SourceDate ReadSourceDateEpoch(const char* value);

// As OpenExportWriter, for -f sqlite and -f xlsx (one sheet called `sheet`),
// in the builds that have their libraries.
ExitCode OpenSqliteWriter(const ExportOptions& options, const RecordStyle& style,
                          OutputFile& output, std::unique_ptr<ExportWriter>& writer);
ExitCode OpenXlsxWriter(std::string sheet, const RecordStyle& style, OutputFile& output,
                        std::unique_ptr<ExportWriter>& writer);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_EXPORT_WRITER_H_
