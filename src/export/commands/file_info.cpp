#include <string>

#include "export/commands/export_modes.h"
#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "export/io/export_input.h"
#include "platform/host_files.h"
#include "text/code_page.h"
#include "text/number_text.h"

namespace vintrell {
namespace {

std::string Number(std::int64_t value) { return std::string(IntText(value, 0).view()); }

void WriteInfo(Output& out, const ExportOptions& options, const std::string& path,
               std::int64_t size) {
  const CsvDialect dialect = MakeCsvDialect(options.delimiter, options.guard_formulas);
  const std::int64_t records = size / static_cast<std::int64_t>(kRecordSize);
  const std::int64_t left_over = size % static_cast<std::int64_t>(kRecordSize);
  const std::string shown = HostNameUtf8(path);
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
    WriteCsvField(out, shown, CodePage::kUtf8, dialect);
  } else {
    out.Write("{\"Path\":");
    WriteJsonString(out, shown, CodePage::kUtf8);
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
  out.Finish();
}

}  // namespace

// A regular file's size is known when it is opened; a stream is read to
// its end to learn it.
ExitCode WriteFileInfo(Output& out, const ExportOptions& options, OutputFile* output_file) {
  // FILE is refused when it is also standard output (written into, it
  // would feed the export its own output) or the -o target, before a byte
  // is read or written.
  ExportInput input;
  if (const ExitCode failed = input.Open(options.files.front(), output_file)) {
    return failed;
  }
  if (const ExitCode failed = PrepareOutput(output_file)) return failed;
  if (input.described()) {
    WriteInfo(out, options, input.path(), *input.described());
    return kExportSuccess;
  }
  for (std::size_t records = 1; records != 0;) {
    if (const ExitCode failed = input.ReadBlock(records)) return failed;
  }
  WriteInfo(out, options, input.path(), input.size());
  return kExportSuccess;
}

}  // namespace vintrell
