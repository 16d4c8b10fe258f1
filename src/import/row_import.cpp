/*
 * Reads an input as SQLite, CSV or JSON and writes its rows out as forum records. ImportRows picks
 * the reader, settles the problems of opening and of the header, and hands the reader to
 * RowImport::Run. Run takes the rows one by one, has RecordAssembly build the record, and writes
 * and digests it as long as no bad row has been met. The digest goes back to the caller along with
 * the exit code.
 */
#include "import/row_import.h"

#include <memory>
#include <string>
#include <vector>

#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "fileinfo/error_text.h"
#include "import/csv_rows.h"
#include "import/importer.h"
#include "import/json_rows.h"
#include "import/record_assembly.h"
#include "import/text_input.h"
#include "platform/error_codes.h"
#ifdef VINTRELL_HAVE_SQLITE
#include "import/sqlite_rows.h"
#endif

namespace vintrell {
namespace {

std::string UnknownColumns(const std::vector<std::string>& names) {
  std::string said = names.size() == 1 ? "unknown column " : "unknown columns ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) said += ", ";
    said += "'" + names[i] + "'";
  }
  return said + "; valid names: " + ValidColumnNames() + " (or their --names snake forms)";
}

// Where a row's problem is: "row N (Record R)", the Record as the row
// gives it.
std::string RowPlace(std::uint64_t number, const ImportRow& row) {
  std::string place = "row " + std::to_string(number);
  const CellValue& record = row.cells[kRecordColumn];
  // A row without a Record, or with null there, is named by its number alone.
  if (record.kind == CellValue::Kind::kNumber || record.kind == CellValue::Kind::kText) {
    place += " (Record " + record.text + ")";
  }
  return place;
}

// The rows of one input, each made a record and written; every problem is
// said. Returns the exit code.
class RowImport {
 public:
  RowImport(const ImportOptions& options, std::string_view path, Output& out)
      : path_(path), out_(out), assembly_(options.encoding) {}

  ExitCode Run(RowReader& reader) {
    auto row = std::make_unique<ImportRow>();
    std::string problem;
    std::uint64_t number = 0;
    bool bad = false;
    while (true) {
      const RowStatus status = reader.Next(*row, problem);
      // A failed read ends the input where it happened: the row it cut is
      // no row of the file's.
      if (status == RowStatus::kEnd || reader.read_error() != 0) break;
      // Bad rows are counted too, so the number in a message is the row's place in the input.
      ++number;
      if (status != RowStatus::kRow) {
        SayImportProblem(path_, "row " + std::to_string(number) + ": " + problem);
        bad = true;
        // After kBroken the reader cannot find the next row; after kBadRow it can, and the loop
        // goes on to report later problems.
        if (status == RowStatus::kBroken) break;
        continue;
      }
      // Mainly for JSON, whose names come with the rows; CSV and SQLite names are checked before
      // Run. One such row ends the run at once.
      if (!row->unknown.empty()) {
        SayImportProblem(path_,
                         "row " + std::to_string(number) + ": " + UnknownColumns(row->unknown));
        return kExportUsageError;
      }
      // Build appends, so without this the last row's problems would be said again.
      problems_.clear();
      assembly_.Build(*row, record_, problems_);
      for (const ValueProblem& value : problems_) {
        SayImportProblem(path_,
                         RowPlace(number, *row) + ": " + SlotName(value.slot) + ": " + value.what);
      }
      bad |= !problems_.empty();
      // bad stays set. If row 3 is bad, rows 1 and 2 are already written and row 4 is checked but
      // not written, so the output is complete only with kExportSuccess.
      if (bad) continue;  // nothing is written: the rest is only checked
      out_.Write({reinterpret_cast<const char*>(record_.data()), kRecordSize});
      // Digested in the order written, so the result can be compared with a digest of the file
      // read back.
      digest_.Add(record_);
    }
    // A failed read outranks bad values, since the rows after it were not seen.
    if (reader.read_error() != 0) {
      SayImportProblem(path_, ExportErrorText(reader.read_error()));
      return kExportInputError;
    }
    return bad ? kImportValueError : kExportSuccess;
  }

  const RecordDigest& digest() const { return digest_; }

 private:
  std::string_view path_;
  Output& out_;
  RecordAssembly assembly_;
  RecordBytes record_{};
  std::vector<ValueProblem> problems_;
  RecordDigest digest_;
};

// Reads the header of a CSV or SQLite input; returns the exit code.
ExitCode CheckColumns(std::string_view path, const std::string& problem,
                      const std::vector<std::string>& unknown) {
  // A header problem comes first and hides the unknown names, as a faulty header's names may mean
  // little.
  if (!problem.empty()) {
    SayImportProblem(path, problem);
    return kImportValueError;
  }
  if (!unknown.empty()) {
    SayImportProblem(path, UnknownColumns(unknown));
    return kExportUsageError;
  }
  return kExportSuccess;
}

}  // namespace

void SayImportProblem(std::string_view path, std::string_view reason) {
  SayProblem(kImporterName, path, reason);
}

ExitCode ImportRows(const ImportOptions& options, FileHandle& input, std::string_view path,
                    Output& out, RecordDigest& digest) {
  RowImport import(options, path, out);
  ExitCode code;
  if (options.format == ImportFormat::kSqlite) {
#ifdef VINTRELL_HAVE_SQLITE
    // Found as every input is (DOS's folding of A to Z), then opened by
    // the library.
    std::string resolved;
    // This branch opens the file by name and does not use the input handle.
    if (const int code = ResolveName(NameToOpen(options.file), resolved); code != kNoError) {
      SayImportProblem(path, ExportErrorText(code));
      return kExportInputError;
    }
    SqliteRows rows;
    const std::string problem = rows.Open(resolved, options.table);
    if (!problem.empty()) {
      SayImportProblem(path, problem);
      return kExportInputError;
    }
    // Relies on kExportSuccess converting to false, so the branch is taken for a failure alone.
    if (const ExitCode failed = CheckColumns(path, "", rows.unknown_names())) {
      return failed;
    }
    code = import.Run(rows);
#endif
  } else {
    TextInput text(input);
    if (options.format == ImportFormat::kCsv) {
      CsvRows rows(text);
      const std::string problem = rows.ReadHeader();
      // Checked before the header's own problem: a header cut short by a failed read must be
      // reported as a read error, not as a bad header.
      if (text.error() != 0) {
        SayImportProblem(path, ExportErrorText(text.error()));
        return kExportInputError;
      }
      if (const ExitCode failed = CheckColumns(path, problem, rows.unknown_names())) {
        return failed;
      }
      code = import.Run(rows);
    } else {
      JsonRows rows(text, options.format == ImportFormat::kJson);
      code = import.Run(rows);
    }
  }
  // Reached after Run even when rows were bad; the digest then covers the rows written before the
  // first bad one. The early returns above leave the caller's digest as it was.
  digest = import.digest();
  return code;
}

}  // namespace vintrell
