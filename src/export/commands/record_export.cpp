#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/commands/export_modes.h"
#include "export/formats/export_writer.h"
#include "export/io/exit_codes.h"
#include "export/io/export_input.h"
#include "export/io/export_messages.h"
#include "platform/host_files.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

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

// The size rule's measure: a file of whole records has none.
std::int64_t BytesPastLastRecord(std::int64_t size) {
  return size % static_cast<std::int64_t>(kRecordSize);
}

std::string LeftOverReason(std::int64_t size) {
  return "size " + std::to_string(size) + " is not a whole number of 640-byte records (" +
         std::to_string(BytesPastLastRecord(size)) + " bytes past the last whole record)";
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
                     "warning: texts of " + std::to_string(count.records) +
                         (csv ? " records hold NUL bytes, written as they are in the CSV, "
                                "where some readers cut a text at its first NUL"
                              : " records hold NUL bytes, written as U+2400 in " +
                                    std::string(where) + " (--raw keeps the bytes)"));
  }
}

// The document (and -o's file, and a library format's table) is begun at
// the first FILE that can be exported, so that an export of none writes
// nothing.
class RecordExport {
 public:
  RecordExport(Output& out, const ExportOptions& options, OutputFile* output_file)
      : out_(out), options_(options), output_file_(output_file), style_(StyleOf(options)) {}

  ExitCode Run(bool& whole) {
    ExitCode first_failure;
    for (const std::string& file : options_.files) {
      bool fatal = false;
      const ExitCode failed = AddFile(file, fatal);
      if (!first_failure) first_failure = failed;
      // A table that failed is undone and takes nothing more.
      if (fatal || (document_ && document_->failed())) {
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
  // (said). `fatal` is set when the FILE is the -o target or the output
  // cannot be begun: the whole export ends.
  ExitCode AddFile(const std::string& file, bool& fatal) {
    ExportInput input;
    if (const ExitCode failed = input.Open(file, output_file_)) {
      // Written, the target would replace one of the FILEs.
      fatal = input.is_output() && output_file_ != nullptr;
      return failed;
    }
    path_ = input.path();
    const std::optional<std::int64_t> described = input.described();
    if (described && BytesPastLastRecord(*described) != 0 && !options_.lenient) {
      SayExportProblem(path_, LeftOverReason(*described) + "; --lenient exports the whole records");
      return kExportSizeError;
    }
    source_ = HostNameUtf8(file);
    // A table's key is (Source, Record), or Record: a FILE given again would
    // repeat every key of its first time.
    const bool table =
        options_.format == ExportFormat::kSql || options_.format == ExportFormat::kSqlite;
    if (table && !sources_.insert(source_).second) {
      SayExportProblem(path_, "is given twice; a table takes each FILE once");
      return kExportInputError;
    }
    if (!document_) {
      // A library format's table makes (or opens) its file itself.
      std::unique_ptr<ExportWriter> writer;
      ExitCode failed = PrepareOutput(output_file_, FormatRowOf(options_.format).writes_file);
      if (!failed) failed = OpenExportWriter(options_, style_, out_, output_file_, writer);
      if (failed) {
        fatal = true;
        return failed;
      }
      document_.emplace(out_, std::move(writer));
    }
    style_.source = source_;
    IncomingFile incoming{path_, std::nullopt, input.identity()};
    // Unfiltered, a regular file's size tells how many records it adds.
    if (described && options_.forums.empty()) {
      incoming.records = static_cast<std::uint64_t>(*described) / kRecordSize;
    }
    if (const ExitCode failed = document_->Expect(incoming)) return failed;
    const std::uint64_t nul_before = document_->records_with_nul();
    const ExitCode read_failed = ReadInto(input, filter_, *document_);
    if (const std::uint64_t held = document_->records_with_nul() - nul_before; held > 0) {
      nul_counts_.push_back({path_, held});  // what was written stays, with its warning
    }
    if (read_failed) return read_failed;
    // Only a stream gets here with bytes left over without --lenient: its
    // size shows at its end.
    const std::int64_t size = input.size();
    if (BytesPastLastRecord(size) == 0) return kExportSuccess;
    if (!options_.lenient) {
      SayExportProblem(path_, LeftOverReason(size));
      return kExportSizeError;
    }
    SayExportProblem(path_, "warning: " + LeftOverReason(size) + "; exported the whole records");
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
