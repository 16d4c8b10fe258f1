#include <string>

#include "export/commands/export_modes.h"
#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "export/io/export_input.h"
#include "platform/host_files.h"
#include "text/code_page.h"

namespace vintrell {

ExitCode WriteFileInfo(Output& out, const ExportOptions& options, OutputFile* output_file) {
  // FILE is refused when it is also standard output (written into, it
  // would feed the export its own output) or the -o target, before a byte
  // is read or written.
  ExportInput input;
  if (const ExitCode failed = input.Open(options.files.front(), output_file)) return failed;
  if (const ExitCode failed = PrepareOutput(output_file)) return failed;
  // A regular file's size is known when it is opened; a stream is read to
  // its end to learn it.
  if (!input.described()) {
    for (std::size_t records = 1; records != 0;) {
      if (const ExitCode failed = input.ReadBlock(records)) return failed;
    }
  }
  const std::int64_t size = input.described().value_or(input.size());
  const auto record_size = static_cast<std::int64_t>(kRecordSize);
  const std::int64_t values[] = {size, record_size, size / record_size, size % record_size};
  constexpr std::string_view kNames[] = {"Size", "RecordSize", "Records", "LeftOver"};
  const std::string shown = HostNameUtf8(input.path());
  if (options.format == ExportFormat::kCsv) {
    const CsvDialect dialect = MakeCsvDialect(options.delimiter, options.guard_formulas);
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
    for (const std::int64_t value : values) {
      out.Write(dialect.delimiter);
      out.Write(std::to_string(value));
    }
  } else {
    out.Write("{\"Path\":");
    WriteJsonString(out, shown, CodePage::kUtf8);
    for (std::size_t i = 0; i < std::size(values); ++i) {
      out.Write(",\"" + std::string(kNames[i]) + "\":" + std::to_string(values[i]));
    }
    out.Write('}');
  }
  out.EndLine();
  out.Finish();
  return kExportSuccess;
}

}  // namespace vintrell
