#include "export/exporter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "export/export_options.h"
#include "export/export_messages.h"
#include "export/field_table.h"
#include "export/output_file.h"
#include "export/record_table.h"
#include "export/health_report.h"
#include "export/record_plan.h"
#include "export/record_writers.h"
#include "export/sql_document.h"
#include "fileinfo/error_text.h"
#include "forumfile/forum_reader.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/standard_streams.h"
#include "text/code_page.h"
#include "text/number_text.h"
#include "text/text_helpers.h"
#include "version.h"

namespace vintrell {
namespace {

constexpr std::string_view kHelp =
    "usage: vintrell-export [OPTIONS] FILE\n"
    "       vintrell-export --fields [-f json]\n"
    "       vintrell-export --check [-f text|jsonl|json|csv] FILE...\n"
    "Writes the forums of a FORUMS.DB file (FILE, or - for standard input) as\n"
    "JSON Lines, JSON, CSV or SQL in UTF-8 on standard output.\n"
    "\n"
    "  -f, --format FORMAT    jsonl (default), json, csv, sql; with -o also sqlite\n"
    "                         (a database file) or xlsx (a spreadsheet)\n"
    "  -e, --encoding PAGE    code page of the file's texts: cp437 (default), cp850,\n"
    "                         cp852, cp865, cp866 or latin1\n"
    "      --forum LIST       only forums whose GO word is one of LIST, a comma list;\n"
    "                         compared as exported (decoded with --encoding),\n"
    "                         A-Z folded; repeatable\n"
    "      --columns LIST     these columns only, in this order (see --fields)\n"
    "      --raw              add Raw, the whole 640-byte record as hex\n"
    "      --names snake      keys and column names as forum_name, purge_by_code, ...\n"
    "      --fields           the fields of a record instead of a file's records;\n"
    "                         with -f sql the CREATE TABLE\n"
    "      --info             a summary of the file instead of its records\n"
    "      --lenient          export the whole records of a file with bytes left over\n"
    "      --check            findings instead of records: lengths past their room,\n"
    "                         flags not 0 or 1, codes outside their table, bytes\n"
    "                         other than 0 past a text or where no field reads,\n"
    "                         control bytes in texts, empty forum names or GO words,\n"
    "                         shared GO words and GO words with a blank, bytes left\n"
    "                         over, no records; -f text (default), jsonl, json, csv\n"
    "  -o, --output FILE      write FILE, which appears only when the export is whole\n"
    "CSV:\n"
    "  -d, --delimiter C      the field delimiter: one byte of punctuation, the blank\n"
    "                         or TAB (\\t); a comma by default\n"
    "      --no-header        no header row\n"
    "      --bom              a UTF-8 byte order mark first, for Excel\n"
    "      --guard-formulas   a ' before a text starting with = + - @ TAB or CR\n"
    "SQL:\n"
    "      --table NAME       the table to create (default forums): letters, digits,\n"
    "                         underscores\n"
    "      --batch N          rows per INSERT, 1 to 10000 (default 100)\n"
    "      --schema WHAT      create (default), replace (drop it first) or none\n"
    "      --dialect D        portable (default) or postgresql (BOOLEAN, bytea, COPY)\n"
    "SQLite (-f sqlite -o FILE; FILE may hold other tables):\n"
    "      --replace          drop a table of that name first\n"
    "      --append           add to a table of that name\n"
    "\n"
    "  -h, --help             this text\n"
    "      --version          the program's version\n"
    "\n"
    "Exit codes: 0 success, 1 usage error, 2 the file cannot be found, opened or\n"
    "read, is also the output, or changed while being read, 3 its size is not a\n"
    "whole number of 640-byte records, 4 the output cannot be written, 5 not\n"
    "enough memory, 6 --check found something. A pipe closed by its reader ends\n"
    "it quietly: by SIGPIPE, on Windows with 101.\n";

void Complain(std::string_view path, std::string_view reason) { SayExportProblem(path, reason); }

void StopOnOutputFailure(int code) {
  Complain("standard output", ErrorText(code).view());
  ExitProcess(kExportOutputError);
}

// The file's sink has said what failed and removed the file.
void StopOnFileOutputFailure(int) { ExitProcess(kExportOutputError); }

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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Opens FILE: standard input for "-", else the real name DOS-style lookup
// finds. Returns the exit code of a failure, else 0 with `path` set to what
// messages and --info show: the name made absolute.
int OpenInput(const std::string& file, FileHandle& handle, std::string& path) {
  if (file == "-") {
    path = "-";
    const int code = OpenStandardInput(handle);
    if (code != kNoError) Complain(path, ErrorText(code).view());
    return code == kNoError ? 0 : kExportInputError;
  }
  // A relative name is opened as such: made absolute it may be too long
  // for the host, and it is made absolute only to be shown.
  const std::string name = NameToOpen(file);
  std::string resolved;
  int code = ResolveName(name, resolved);
  path = ExpandPath(code == kNoError ? resolved : name);
  if (code == kNoError) {
    // A named pipe or a device is read as a stream: to its end, waiting.
    code = OpenForReading(resolved, handle, StreamWait::kWait);
  }
  if (code != kNoError) {
    // The host refuses to open a folder as it refuses a protected file;
    // the user is told which of the two it was.
    const std::optional<DirectoryEntry> entry =
        code == kAccessDenied ? ProbeEntry(path) : std::nullopt;
    const bool folder = entry && (entry->attributes & kDirectoryAttribute) != 0;
    Complain(path, folder ? std::string_view("Is a directory") : ErrorText(code).view());
    return kExportInputError;
  }
  return 0;
}

void WriteInfo(Output& out, const ExportOptions& options, const CsvDialect& dialect,
               const std::string& path, std::int64_t size) {
  const std::int64_t records = size / static_cast<std::int64_t>(kRecordSize);
  const std::int64_t left_over = size % static_cast<std::int64_t>(kRecordSize);
  // A host path is bytes, as a rule UTF-8; one that is not is shown as
  // Latin-1, which keeps every byte visible and the output UTF-8.
  const CodePage path_page = IsUtf8(path) ? CodePage::kUtf8 : CodePage::kLatin1;
  const bool csv = options.format == ExportFormat::kCsv;
  const std::int64_t values[] = {size, static_cast<std::int64_t>(kRecordSize), records, left_over};
  constexpr std::string_view kNames[] = {"Size", "RecordSize", "Records", "LeftOver"};
  if (csv) {
    if (options.bom) out.Write(kByteOrderMark);
    if (options.header) {
      out.Write("Path");
      for (const std::string_view name : kNames) {
        out.Write(dialect.delimiter);
        out.Write(name);
      }
      out.EndLine();
    }
    WriteCsvField(out, path, path_page, dialect);
  } else {
    out.Write("{\"Path\":");
    WriteJsonString(out, path, path_page);
  }
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (csv) {
      out.Write(dialect.delimiter);
    } else {
      out.Write(",\"");
      out.Write(kNames[i]);
      out.Write("\":");
    }
    out.Write(Number(values[i]));
  }
  if (!csv) out.Write('}');
  out.EndLine();
}

std::string LeftOverReason(std::int64_t size) {
  return "size " + Number(size) + " is not a whole number of 640-byte records (" +
         Number(size % static_cast<std::int64_t>(kRecordSize)) +
         " bytes past the last whole record)";
}

// The frame around the records of each format: what comes before the first
// and after the last, and between two.
class Document {
 public:
  // `table`, when not null, takes the records instead of `out`.
  Document(Output& out, const ExportOptions& options, const RecordStyle& style,
           RecordTable* table)
      : out_(out),
        options_(options),
        style_(style),
        table_(table),
        sql_(out, options, style),
        plan_(style, options.format == ExportFormat::kCsv ? RecordPlan::Format::kCsv
                                                          : RecordPlan::Format::kJson) {}

  void Open() {
    switch (options_.format) {
      case ExportFormat::kCsv:
        if (options_.bom) out_.Write(kByteOrderMark);
        if (options_.header) WriteCsvHeader(out_, style_);
        return;
      case ExportFormat::kJson:
        out_.Write('[');
        return;
      case ExportFormat::kSql:
        sql_.Open();
        return;
      case ExportFormat::kJsonLines:
      case ExportFormat::kSqlite:
      case ExportFormat::kXlsx:
      case ExportFormat::kText:  // --check's, which has no Document
        return;
    }
  }

  void Add(const ForumRecord& record, std::uint64_t number) {
    switch (options_.format) {
      case ExportFormat::kCsv:
        if (plan_.Write(out_, record, number)) ++records_with_nul_;
        break;
      case ExportFormat::kJson:
        out_.Write(records_ == 0 ? "\n" : ",\n");
        plan_.Write(out_, record, number);
        break;
      case ExportFormat::kJsonLines:
        plan_.Write(out_, record, number);
        out_.EndLine();
        break;
      case ExportFormat::kSql:
        if (sql_.Add(record, number)) ++records_with_nul_;
        break;
      case ExportFormat::kSqlite:
      case ExportFormat::kXlsx:
        table_->Add(record, number);
        break;
      case ExportFormat::kText:
        break;
    }
    ++records_;
  }

  // Ends the document so that what was written stays well-formed. SQL ends
  // in COMMIT only for a complete export: a failed one is rolled back, so
  // loading it leaves nothing half done.
  void Close(bool complete) {
    if (table_ != nullptr) table_->Finish(complete);
    if (options_.format == ExportFormat::kJson) {
      out_.Write(records_ == 0 ? "]" : "\n]");
      out_.EndLine();
    }
    if (options_.format == ExportFormat::kSql) sql_.Close(complete);
    out_.Finish();
  }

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
};

// Writes the records (or the summary) of the file the options name; returns
// the exit code. With -o, `output_file` is the target, checked against the
// input and made beside it before anything is written.
int ExportTo(Output& out, const ExportOptions& options, OutputFile* output_file) {
  const bool library_format =
      options.format == ExportFormat::kSqlite || options.format == ExportFormat::kXlsx;
  // A library format's table makes (or opens) its file itself.
  const auto prepare_output = [output_file, library_format](FileHandle* input) {
    if (output_file == nullptr) return 0;
    const int refused = output_file->Check(input);
    return refused != 0 || library_format ? refused : output_file->Create();
  };
  if (options.help || options.version) {
    out.Write(options.help ? kHelp
                           : "vintrell-export " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
    out.Finish();
    return 0;
  }
  if (options.check) return CheckFiles(out, options);
  RecordStyle style;
  style.columns = options.columns;
  style.page = options.encoding;
  style.csv = MakeCsvDialect(options.delimiter, options.guard_formulas);
  style.names = options.names;
  if (options.fields) {
    if (const int failed = prepare_output(nullptr); failed != 0) return failed;
    if (options.format == ExportFormat::kJson) {
      WriteFieldTableJson(out);
    } else if (options.format == ExportFormat::kSql) {
      WriteSqlSchema(out, options, style);
    } else {
      WriteFieldTable(out);
    }
    out.Finish();
    return 0;
  }

  FileHandle file;
  std::string path;
  if (const int failed = OpenInput(options.file, file, path); failed != 0) return failed;
  // Written into, the input would feed the export its own output, and the
  // file the exporter never writes would change: refused before a byte is
  // read or written, --info included.
  if (output_file == nullptr && IsStandardOutput(file)) {
    Complain(path, "is also the output");
    return kExportInputError;
  }
  if (const int failed = prepare_output(&file); failed != 0) return failed;
  OpenFileStatus status;
  if (StatOpenFile(file, status) != kNoError) status.regular = false;
  if (options.info && status.regular) {  // the size is known: nothing to read
    WriteInfo(out, options, style.csv, path, status.size);
    out.Finish();
    return 0;
  }
  if (status.regular && status.size % static_cast<std::int64_t>(kRecordSize) != 0 &&
      !options.info && !options.lenient) {
    Complain(path, LeftOverReason(status.size) + "; --lenient exports the whole records");
    return kExportSizeError;
  }
  // A regular file is read to the size it had when opened, no further: an
  // export into the file it reads must not feed on itself. A stream is read
  // to its end.
  const std::optional<std::int64_t> described =
      status.regular ? std::optional<std::int64_t>(status.size) : std::nullopt;

  // On the heap: a block is more than some hosts' stacks hold.
  struct Block {
    RecordSlots slots;
  };
  const auto block = std::make_unique<Block>();
  RecordSlots& slots = block->slots;
  std::int64_t size = 0;
  std::uint64_t number = 0;
  ForumFilter filter{options.forums, options.encoding};
  std::unique_ptr<RecordTable> table;
  if (library_format) {
    if (const int failed = OpenRecordTable(options, style, *output_file, table); failed != 0) {
      return failed;
    }
  }
  Document document(out, options, style, table.get());
  if (!options.info) document.Open();
  const auto fail = [&](std::string_view reason) {
    if (!options.info) document.Close(false);
    Complain(path, reason);
    return kExportInputError;
  };
  while (true) {
    const std::size_t wanted = described
                                   ? static_cast<std::size_t>(std::min<std::int64_t>(
                                         static_cast<std::int64_t>(BlockBytes), *described - size))
                                   : BlockBytes;
    if (wanted == 0) break;
    const RecordRun run = ReadRecords(file, slots, wanted);
    if (run.code != kNoError) return fail(ErrorText(run.code).view());
    size += static_cast<std::int64_t>(run.bytes());
    if (!options.info) {
      for (std::size_t slot = 0; slot < run.records; ++slot) {
        const ForumRecord record = SlotRecord(slots, slot);
        ++number;
        if (filter.Keeps(record.GoWord())) document.Add(record, number);
      }
    }
    if (run.bytes() < wanted) {  // the end: a read fills all it can
      if (!described) break;
      // A regular file that no longer holds what it held when opened.
      return fail("changed while being read");
    }
  }

  // Rewritten in place at the same size, a file reads to its described
  // end: only its status, taken once more after the last read, tells.
  if (described) {
    OpenFileStatus after;
    if (StatOpenFile(file, after) != kNoError || after.identity != status.identity ||
        after.version != status.version) {
      return fail("changed while being read");
    }
  }
  if (options.info) {
    WriteInfo(out, options, style.csv, path, size);
    out.Finish();
    return 0;
  }
  // Only a stream gets here with bytes left over without --lenient: its
  // size shows at its end.
  const bool refused = size % static_cast<std::int64_t>(kRecordSize) != 0 && !options.lenient;
  document.Close(!refused);
  if (size % static_cast<std::int64_t>(kRecordSize) != 0) {
    if (refused) {
      Complain(path, LeftOverReason(size));
      return kExportSizeError;
    }
    Complain(path, "warning: " + LeftOverReason(size) + "; exported the whole records");
  }
  for (std::size_t i = 0; i < options.forums.size(); ++i) {
    if (!filter.matched[i]) {
      Complain(path, "warning: no forum has the GO word '" + options.forums[i] + "'");
    }
  }
  if (document.records_with_nul() > 0) {
    const bool csv = options.format == ExportFormat::kCsv;
    const std::string_view where =
        options.format == ExportFormat::kXlsx ? "the spreadsheet" : "the SQL";
    Complain(path, "warning: texts of " +
                       Number(static_cast<std::int64_t>(document.records_with_nul())) +
                       (csv ? " records hold NUL bytes, written as they are in the CSV, where "
                              "some readers cut a text at its first NUL"
                            : " records hold NUL bytes, written as U+2400 in " +
                                  std::string(where) + " (--raw keeps the bytes)"));
  }
  return 0;
}

}  // namespace

void StopExportOutOfMemory() {
  // Said without the heap, after what was already written.
  FlushProgramOutput();
  WriteStandardErrorLine("vintrell-export: not enough memory");
  ExitProcess(kExportMemoryError);
}

int OpenExportInput(const std::string& file, FileHandle& handle, std::string& path) {
  return OpenInput(file, handle, path);
}

void ComplainAboutInput(std::string_view path, std::string_view reason) { Complain(path, reason); }

int RunExport(std::span<const std::string_view> arguments) {
  const ParsedExportOptions parsed = ParseExportOptions(arguments);
  const ExportOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    Complain("", parsed.error);
    Complain("", "try 'vintrell-export --help'");
    return kExportUsageError;
  }
  // CSV ends its lines with CR LF, as RFC 4180 has it; every other format
  // with LF alone.
  const std::string_view line_end = options.format == ExportFormat::kCsv ? "\r\n" : "\n";
  if (!options.output.empty() && !options.help && !options.version) {
    OutputFile output_file(options.output);
    Output out(output_file.sink(), StopOnFileOutputFailure, line_end);
    SetProgramOutput(&out);
    int code = ExportTo(out, options, &output_file);
    SetProgramOutput(nullptr);
    // Only a whole export takes the target's place; the file beside it
    // goes with `output_file` otherwise.
    if (code == 0) code = output_file.Commit();
    return code;
  }
  StandardOutputSink sink;
  Output out(sink, StopOnOutputFailure, line_end);
  SetProgramOutput(&out);
  const int code = ExportTo(out, options, nullptr);
  SetProgramOutput(nullptr);
  return code;
}

}  // namespace vintrell
