#include "export/exporter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "export/export_options.h"
#include "export/record_writers.h"
#include "fileinfo/error_text.h"
#include "forumfile/forum_reader.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/standard_streams.h"
#include "text/number_text.h"
#include "text/text_helpers.h"
#include "version.h"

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
    "read, or changed while being read, 3 its size is not a whole number of\n"
    "640-byte records, 4 the output cannot be written, 5 not enough memory.\n";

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
    // A named pipe or a device is read as a stream: to its end, waiting.
    code = OpenForReading(path, handle, StreamWait::kWait);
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
  const bool csv = format == ExportFormat::kCsv;
  if (csv) {
    out.Write("Path,Size,RecordSize,Records,LeftOver");
    out.EndLine();
    WriteCsvField(out, path, path_page);
  } else {
    out.Write("{\"Path\":");
    WriteJsonString(out, path, path_page);
  }
  out.Write(csv ? "," : ",\"Size\":");
  out.Write(Number(size));
  out.Write(csv ? "," : ",\"RecordSize\":");
  out.Write(Number(static_cast<std::int64_t>(kRecordSize)));
  out.Write(csv ? "," : ",\"Records\":");
  out.Write(Number(records));
  out.Write(csv ? "," : ",\"LeftOver\":");
  out.Write(Number(left_over));
  if (!csv) out.Write('}');
  out.EndLine();
}

std::string LeftOverReason(std::int64_t size) {
  return "size " + Number(size) + " is not a whole number of 640-byte records (" +
         Number(size % static_cast<std::int64_t>(kRecordSize)) +
         " bytes past the last whole record)";
}

// Writes the records (or the summary) of the file the options name; returns
// the exit code.
int ExportTo(Output& out, const ExportOptions& options) {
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
  bool first = true;
  if (!options.info) {
    if (options.format == ExportFormat::kCsv) WriteCsvHeader(out);
    if (options.format == ExportFormat::kJson) out.Write('[');
  }
  // Closes a JSON array, so that what was written stays well-formed.
  const auto close_document = [&] {
    if (options.format == ExportFormat::kJson && !options.info) {
      out.Write(first ? "]" : "\n]");
      out.EndLine();
    }
    out.Finish();
  };
  while (true) {
    const std::size_t wanted = described
                                   ? static_cast<std::size_t>(std::min<std::int64_t>(
                                         static_cast<std::int64_t>(BlockBytes), *described - size))
                                   : BlockBytes;
    if (wanted == 0) break;
    const RecordRun run = ReadRecords(file, slots, wanted);
    if (run.code != kNoError) {
      close_document();
      Complain(path, ErrorText(run.code).view());
      return kExportInputError;
    }
    size += static_cast<std::int64_t>(run.bytes());
    if (!options.info) {
      for (std::size_t slot = 0; slot < run.records; ++slot) {
        const ForumRecord record = SlotRecord(slots, slot);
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
    if (run.bytes() < wanted) {  // the end: a read fills all it can
      if (!described) break;
      // A regular file that no longer holds what it held when opened.
      close_document();
      Complain(path, "changed while being read");
      return kExportInputError;
    }
  }

  if (options.info) {
    WriteInfo(out, options.format, path, size);
    out.Finish();
    return 0;
  }
  close_document();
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

}  // namespace

void StopExportOutOfMemory() {
  // Said without the heap, after what was already written.
  FlushProgramOutput();
  WriteStandardErrorLine("vintrell-export: not enough memory");
  ExitProcess(kExportMemoryError);
}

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
  SetProgramOutput(&out);
  const int code = ExportTo(out, options);
  SetProgramOutput(nullptr);
  return code;
}

}  // namespace vintrell
