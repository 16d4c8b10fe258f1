#include "export/exporter.h"

#include <string>

#include "export/export_options.h"
#include "export/record_writers.h"
#include "fileinfo/messages.h"
#include "forumfile/forum_block.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/standard_streams.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

#ifndef VINTRELL_VERSION
#error "the build must define VINTRELL_VERSION"
#endif

namespace vintrell {
namespace {

constexpr std::string_view kProgram = "vintrell-export";

constexpr std::string_view kHelp =
    "usage: vintrell-export [OPTIONS] FILE\n"
    "Writes the forums of a FORUMS.DB file (FILE, or - for standard input) as\n"
    "JSON Lines, JSON or CSV in UTF-8 on standard output.\n"
    "\n"
    "  -f, --format FORMAT    jsonl (default), json or csv\n"
    "  -e, --encoding PAGE    code page of the file's texts: cp437 (default) or latin1\n"
    "      --forum WORD       only forums whose GO word is WORD (case folded); repeatable\n"
    "      --info             a summary of the file instead of its records\n"
    "      --lenient          export the whole records of a file with bytes left over\n"
    "  -h, --help             this text\n"
    "      --version          the program's version\n"
    "\n"
    "Exit codes: 0 success, 1 usage error, 2 the file cannot be found, opened or\n"
    "read, 3 its size is not a whole number of 640-byte records, 4 the output\n"
    "cannot be written.\n";

void Complain(std::string_view path, std::string_view reason) {
  std::string line(kProgram);
  line += ": ";
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  line += reason;
  WriteStandardErrorLine(line);
}

void StopOnOutputFailure(int code) {
  Complain("standard output", ErrorText(code).view());
  ExitProcess(kExportOutputError);
}

std::string Number(std::int64_t value) { return std::string(IntText(value, 0).view()); }

bool Selected(const ExportOptions& options, std::string_view go_word) {
  if (options.forums.empty()) return true;
  for (const std::string& word : options.forums) {
    if (EqualFolded(word, go_word)) return true;
  }
  return false;
}

// Opens FILE: standard input for "-", else the real name DOS-style lookup
// finds. Returns the exit code of a failure, else 0 with `path` set to what
// messages and --info show.
int OpenInput(const std::string& file, FileHandle& handle, std::string& path) {
  if (file == "-") {
    path = "-";
    const int code = OpenStandardInput(handle);
    if (code != kNoError) Complain(path, ErrorText(code).view());
    return code == kNoError ? 0 : kExportInputError;
  }
  path = ExpandPath(file);
  std::string resolved;
  int code = ResolveName(path, resolved);
  if (code == kNoError) {
    path = resolved;
    code = OpenForReading(path, handle);
  }
  if (code != kNoError) {
    Complain(path, ErrorText(code).view());
    return kExportInputError;
  }
  return 0;
}

void WriteInfo(Output& out, ExportFormat format, const std::string& path, std::int64_t size) {
  const std::int64_t records = size / static_cast<std::int64_t>(kRecordSize);
  const std::int64_t left_over = size % static_cast<std::int64_t>(kRecordSize);
  // A host path is bytes, as a rule UTF-8; one that is not is shown as
  // Latin-1, which keeps every byte visible and the output UTF-8.
  const CodePage path_page = IsUtf8(path) ? CodePage::kUtf8 : CodePage::kLatin1;
  if (format == ExportFormat::kCsv) {
    out.Write("Path,Size,RecordSize,Records,LeftOver");
    out.EndLine();
    WriteCsvField(out, path, path_page);
  } else {
    out.Write("{\"Path\":");
    WriteJsonString(out, path, path_page);
  }
  const char* const separator = format == ExportFormat::kCsv ? "," : ",\"Size\":";
  out.Write(separator);
  out.Write(Number(size));
  out.Write(format == ExportFormat::kCsv ? "," : ",\"RecordSize\":");
  out.Write(Number(static_cast<std::int64_t>(kRecordSize)));
  out.Write(format == ExportFormat::kCsv ? "," : ",\"Records\":");
  out.Write(Number(records));
  out.Write(format == ExportFormat::kCsv ? "," : ",\"LeftOver\":");
  out.Write(Number(left_over));
  if (format != ExportFormat::kCsv) out.Write('}');
  out.EndLine();
}

std::string LeftOverReason(std::int64_t size) {
  return "size " + Number(size) + " is not a whole number of 640-byte records (" +
         Number(size % static_cast<std::int64_t>(kRecordSize)) +
         " bytes past the last whole record)";
}

}  // namespace

int RunExport(std::span<const std::string_view> arguments) {
  const ParsedExportOptions parsed = ParseExportOptions(arguments);
  const ExportOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    Complain("", parsed.error);
    Complain("", "try 'vintrell-export --help'");
    return kExportUsageError;
  }
  StandardOutputSink sink;
  // JSON Lines ends its lines with LF alone; CSV with CR LF, as RFC 4180 has it.
  Output out(sink, StopOnOutputFailure, options.format == ExportFormat::kCsv ? "\r\n" : "\n");
  if (options.help || options.version) {
    out.Write(options.help ? kHelp : "vintrell-export " VINTRELL_VERSION "\n");
    out.Finish();
    return 0;
  }

  FileHandle file;
  std::string path;
  if (const int failed = OpenInput(options.file, file, path); failed != 0) return failed;
  OpenFileStatus status;
  if (StatOpenFile(file, status) != kNoError) status.regular = false;
  if (options.info && status.regular) {  // the size is known: nothing to read
    WriteInfo(out, options.format, path, status.size);
    out.Finish();
    return 0;
  }
  if (status.regular && status.size % static_cast<std::int64_t>(kRecordSize) != 0 &&
      !options.info && !options.lenient) {
    Complain(path, LeftOverReason(status.size) + "; --lenient exports the whole records");
    return kExportSizeError;
  }

  FileInfo unused;
  ForumBlock* block = nullptr;
  NewForumBlock(block, unused);
  std::int64_t size = 0;
  std::uint64_t number = 0;
  bool first = true;
  if (!options.info) {
    if (options.format == ExportFormat::kCsv) WriteCsvHeader(out);
    if (options.format == ExportFormat::kJson) out.Write('[');
  }
  while (true) {
    std::size_t got = 0;
    const int code = ReadFile(file, reinterpret_cast<char*>(block->Records), BlockBytes, got);
    if (code != kNoError) {
      Complain(path, ErrorText(code).view());
      FreeForumBlock(block);
      out.Finish();
      return kExportInputError;
    }
    size += static_cast<std::int64_t>(got);
    if (!options.info) {
      for (std::size_t slot = 0; slot < got / kRecordSize; ++slot) {
        const ForumRecord record = SlotRecord(*block, slot);
        ++number;
        if (!Selected(options, record.GoWord())) continue;
        if (options.format == ExportFormat::kCsv) {
          WriteCsvRecord(out, record, number, options.encoding);
          continue;
        }
        if (options.format == ExportFormat::kJson) out.Write(first ? "\n" : ",\n");
        WriteJsonRecord(out, record, number, options.encoding);
        if (options.format == ExportFormat::kJsonLines) out.EndLine();
        first = false;
      }
    }
    if (got < BlockBytes) break;  // the end: ReadFile fills all it can
  }
  FreeForumBlock(block);

  if (options.info) {
    WriteInfo(out, options.format, path, size);
    out.Finish();
    return 0;
  }
  if (options.format == ExportFormat::kJson) {
    out.Write(first ? "]" : "\n]");
    out.EndLine();
  }
  out.Finish();
  if (size % static_cast<std::int64_t>(kRecordSize) != 0) {
    // Only a stream gets here without --lenient: its size shows at its end.
    if (!options.lenient) {
      Complain(path, LeftOverReason(size));
      return kExportSizeError;
    }
    Complain(path, "warning: " + LeftOverReason(size) + "; exported the whole records");
  }
  return 0;
}

}  // namespace vintrell
