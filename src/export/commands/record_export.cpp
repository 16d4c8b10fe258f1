#include "export/commands/record_export.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/formats/export_writer.h"
#include "export/io/exit_codes.h"
#include "export/io/export_input.h"
#include "export/io/export_messages.h"
#include "platform/host_files.h"
#include "text/code_page.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

std::string Number(std::int64_t value) { return std::string(IntText(value, 0).view()); }

// The --forum words and which of them some record matched. A word is
// compared with the GO word as the export shows it, decoded from the
// file's code page into UTF-8: that is what a user reads and can type
// (the byte itself may not be typable at all).
struct ForumFilter {
  const std::vector<std::string>& words;
  CodePage page;
  std::vector<bool> matched = std::vector<bool>(words.size(), false);
  std::string shown = {};  // the GO word decoded, kept for its capacity

  bool Keeps(std::string_view go_word) {
    if (words.empty()) return true;
    shown.clear();
    for (const char byte : go_word) shown += Utf8Of(page, static_cast<unsigned char>(byte));
    bool kept = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (EqualFolded(words[i], shown)) kept = matched[i] = true;
    }
    return kept;
  }
};

// Whether the size rule refuses a file of `size` bytes: one that is not a
// whole number of records, unless --lenient.
bool LeftOverRefused(const ExportOptions& options, std::int64_t size) {
  return size % static_cast<std::int64_t>(kRecordSize) != 0 && !options.lenient;
}

// The size rule, where the size is known before reading; a stream's size
// shows only at its end (LeftOverAtEnd). Returns 0, or the exit code after
// saying why.
ExitCode SayLeftOverRefused(const ExportOptions& options, const ExportInput& input) {
  const std::optional<std::int64_t> size = input.described();
  if (!size || !LeftOverRefused(options, *size)) return kExportSuccess;
  SayExportProblem(input.path(), LeftOverReason(*size) + "; --lenient exports the whole records");
  return kExportSizeError;
}

// Hands every record of `input` that the filter keeps to the document,
// numbered through the file from 1. Returns 0, or the exit code of a read
// or of the document's table.
ExitCode ReadInto(ExportInput& input, ForumFilter& filter, ExportDocument& document) {
  std::uint64_t number = 0;
  while (true) {
    std::size_t records = 0;
    if (const ExitCode failed = input.ReadBlock(records)) return failed;
    if (records == 0) return kExportSuccess;
    for (std::size_t slot = 0; slot < records; ++slot) {
      const ForumRecord record = input.Record(slot);
      ++number;
      if (!filter.Keeps(record.GoWord())) continue;
      if (const ExitCode failed = document.Add(record, number)) return failed;
    }
  }
}

// How many of a FILE's records have texts that hold a NUL byte.
struct NulCount {
  std::string path;  // as messages show it
  std::uint64_t records = 0;
};

// The warnings of an export that went through: --forum words nothing
// matched (`path` is the one FILE's, or empty for several), and for each
// FILE the NUL bytes the format changes or some readers cut at.
void WarnAbout(const ExportOptions& options, std::string_view path, const ForumFilter& filter,
               const std::vector<NulCount>& nul_counts) {
  for (std::size_t i = 0; i < options.forums.size(); ++i) {
    if (!filter.matched[i]) {
      SayExportProblem(path, "warning: no forum has the GO word '" + options.forums[i] + "'");
    }
  }
  const bool csv = options.format == ExportFormat::kCsv;
  const std::string_view where =
      options.format == ExportFormat::kXlsx ? "the spreadsheet" : "the SQL";
  for (const NulCount& count : nul_counts) {
    SayExportProblem(count.path,
                     "warning: texts of " + Number(static_cast<std::int64_t>(count.records)) +
                         (csv ? " records hold NUL bytes, written as they are in the CSV, "
                                "where some readers cut a text at its first NUL"
                              : " records hold NUL bytes, written as U+2400 in " +
                                    std::string(where) + " (--raw keeps the bytes)"));
  }
}

// The records of every FILE, in the order given, in one document. A FILE
// that cannot be read or has an invalid size is said and skipped; the exit
// code is then the first such failure's, and SQL and SQLite keep nothing
// unless --keep-going. The document (and -o's file, and a library format's
// table) is begun at the first FILE that can be exported, so that an export
// of none writes nothing.
class RecordExport {
 public:
  RecordExport(Output& out, const ExportOptions& options, OutputFile* output_file)
      : out_(out), options_(options), output_file_(output_file), style_(StyleOf(options)) {}

  // Returns the exit code; sets `whole` when the output is to stand.
  ExitCode Run(bool& whole) {
    ExitCode first_failure;
    for (const std::string& file : options_.files) {
      bool fatal = false;
      const ExitCode failed = AddFile(file, fatal);
      if (!first_failure) first_failure = failed;
      if (fatal) {
        if (document_) static_cast<void>(document_->Close(false));  // the failure said wins
        return failed;
      }
    }
    if (!document_) return first_failure;
    const bool complete = !first_failure || options_.keep_going;
    if (const ExitCode failed = document_->Close(complete)) return failed;
    whole = complete;
    WarnAbout(options_, options_.files.size() == 1 ? path_ : "", filter_, nul_counts_);
    return first_failure;
  }

 private:
  // Exports one FILE; returns 0, or the exit code of why it was skipped
  // (said). `fatal` is set for a failure that ends the whole export: the
  // FILE is the -o target, or the output or its table failed.
  ExitCode AddFile(const std::string& file, bool& fatal) {
    ExportInput input;
    if (const ExitCode failed = input.Open(file, output_file_)) {
      // Written, the target would replace one of the FILEs.
      fatal = input.is_output() && output_file_ != nullptr;
      return failed;
    }
    path_ = input.path();
    if (const ExitCode refused = SayLeftOverRefused(options_, input)) return refused;
    source_ = HostNameUtf8(file);
    if (const ExitCode refused = RefuseRepeatedSource(input.path())) return refused;
    if (!document_) {
      if (const ExitCode failed = Begin()) {
        fatal = true;
        return failed;
      }
    }
    style_.source = source_;
    IncomingFile incoming{input.path(), std::nullopt, input.identity()};
    // Unfiltered, a regular file's size tells how many records it adds.
    if (const auto described = input.described(); described && options_.forums.empty()) {
      incoming.records = static_cast<std::uint64_t>(*described) / kRecordSize;
    }
    if (const ExitCode failed = document_->Expect(incoming)) {
      fatal = true;
      return failed;
    }
    const std::uint64_t nul_before = document_->records_with_nul();
    const ExitCode read_failed = ReadInto(input, filter_, *document_);
    if (const std::uint64_t held = document_->records_with_nul() - nul_before; held > 0) {
      nul_counts_.push_back({input.path(), held});  // what was written stays, with its warning
    }
    if (read_failed) {
      fatal = document_->failed();  // a table that failed is undone
      return read_failed;
    }
    // Only a stream gets here with bytes left over without --lenient: its
    // size shows at its end.
    const std::int64_t size = input.size();
    if (LeftOverRefused(options_, size)) {
      SayExportProblem(input.path(), LeftOverReason(size));
      return kExportSizeError;
    }
    if (size % static_cast<std::int64_t>(kRecordSize) != 0) {
      SayExportProblem(input.path(),
                       "warning: " + LeftOverReason(size) + "; exported the whole records");
    }
    return kExportSuccess;
  }

  // A table's key is (Source, Record), or Record: a FILE given again would
  // repeat every key of its first time.
  ExitCode RefuseRepeatedSource(std::string_view path) {
    if (options_.format != ExportFormat::kSql && options_.format != ExportFormat::kSqlite) {
      return kExportSuccess;
    }
    if (sources_.insert(source_).second) return kExportSuccess;
    SayExportProblem(path, "is given twice; a table takes each FILE once");
    return kExportInputError;
  }

  // With -o, checks the target and makes the file beside it, before
  // anything is written; a library format's table makes (or opens) its
  // file itself.
  ExitCode Begin() {
    const bool library = FormatRowOf(options_.format).writes_file;
    if (output_file_ != nullptr) {
      if (const ExitCode failed = output_file_->Prepare(library)) return failed;
    }
    std::unique_ptr<ExportWriter> writer;
    if (const ExitCode failed = OpenExportWriter(options_, style_, out_, output_file_, writer)) {
      return failed;
    }
    document_.emplace(out_, std::move(writer));
    return kExportSuccess;
  }

  Output& out_;
  const ExportOptions& options_;
  OutputFile* output_file_;
  RecordStyle style_;              // its Source changes from FILE to FILE
  std::string source_;             // the FILE's name, which the style's Source views
  std::set<std::string> sources_;  // SQL: those of the FILEs exported so far
  ForumFilter filter_{options_.forums, options_.encoding};
  std::optional<ExportDocument> document_;
  std::string path_;                  // the last FILE's, as messages show it
  std::vector<NulCount> nul_counts_;  // of each FILE whose texts held one
};

}  // namespace

RecordStyle StyleOf(const ExportOptions& options) {
  RecordStyle style;
  style.columns = options.columns;
  style.page = options.encoding;
  style.csv = MakeCsvDialect(options.delimiter, options.guard_formulas);
  style.names = options.names;
  style.several_files = options.files.size() > 1;
  return style;
}

ExitCode ExportRecords(Output& out, const ExportOptions& options, OutputFile* output_file,
                       bool& whole) {
  // One FILE is held against the output as it is opened, before anything
  // is written; several are all held first.
  if (options.files.size() > 1) {
    if (const ExitCode refused = RefuseFilesThatAreOutput(options.files, output_file)) {
      return refused;
    }
  }
  return RecordExport(out, options, output_file).Run(whole);
}

}  // namespace vintrell
