/*
 * Hands the chosen format to its library's opener; for a format without one it returns 0 and
 * leaves `table` null.
 */
#include "export/formats/record_table.h"

#include "export/cli/format_support.h"

#ifdef VINTRELL_HAVE_SQLITE
#include "export/formats/sqlite_writer.h"
#endif
#ifdef VINTRELL_HAVE_XLSX
#include "export/formats/xlsx_writer.h"
#endif

namespace vintrell {

int OpenRecordTable(const ExportOptions& options, const RecordStyle& style, OutputFile& output,
                    std::unique_ptr<RecordTable>& table) {
  // A table from an earlier call must not pass for this one's.
  table.reset();
  // The options refuse a format this build lacks before anything opens.
#ifdef VINTRELL_HAVE_SQLITE
  if (options.format == ExportFormat::kSqlite) {
    return OpenSqliteTable(options, style, output, table);
  }
#endif
#ifdef VINTRELL_HAVE_XLSX
  if (options.format == ExportFormat::kXlsx) return OpenXlsxTable(options, style, output, table);
#endif
  // With neither library built in, nothing else uses the parameters.
  static_cast<void>(options);
  static_cast<void>(style);
  static_cast<void>(output);
  return 0;
}

}  // namespace vintrell
