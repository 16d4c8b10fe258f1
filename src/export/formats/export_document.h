// An export's records in the writer of its format: what failed, and how
// many records held a NUL.
#ifndef VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_
#define VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_

#include <cstdint>
#include <memory>

#include "export/formats/csv_writer.h"
#include "export/formats/export_writer.h"
#include "platform/output.h"

namespace vintrell {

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

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_EXPORT_DOCUMENT_H_
