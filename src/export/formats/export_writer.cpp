/*
 * Makes the writer for the format the options name, and reads the value of SOURCE_DATE_EPOCH. Text
 * formats write to `out`, while the library formats dereference `output`, which must then not be
 * null. ReadSourceDateEpoch prints nothing: it returns a refusal as text for its caller to use.
 */
#include "export/formats/export_writer.h"

#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "export/formats/sql_document.h"
#include "text/text_helpers.h"

namespace vintrell {

ExitCode OpenExportWriter(const ExportOptions& options, const RecordStyle& style, Output& out,
                          OutputFile* output, std::unique_ptr<ExportWriter>& writer) {
  // Emptied first, so that a case which makes no writer leaves null here and not an earlier one.
  writer.reset();
  // The options refuse a format this build lacks, and a library format
  // without -o, before anything opens.
  switch (options.format) {
    case ExportFormat::kJson:
      writer = MakeJsonWriter(out, style, true);
      return kExportSuccess;
    case ExportFormat::kJsonLines:
    case ExportFormat::kText:  // --check's, which writes no records
      writer = MakeJsonWriter(out, style, false);
      return kExportSuccess;
    case ExportFormat::kCsv:
      writer = MakeCsvWriter(out, style, options);
      return kExportSuccess;
    case ExportFormat::kSql:
      writer = MakeSqlWriter(out, style, options);
      return kExportSuccess;
    case ExportFormat::kSqlite:
#ifdef VINTRELL_HAVE_SQLITE
      return OpenSqliteWriter(options, style, *output, writer);
#else
      break;
#endif
    case ExportFormat::kXlsx:
#ifdef VINTRELL_HAVE_XLSX
      return OpenXlsxWriter(options.table, style, *output, writer);
#else
      break;
#endif
  }
  // Without either library no case uses `output`; the cast keeps the compiler from warning of it.
  static_cast<void>(output);
  return kExportSuccess;
}

SourceDate ReadSourceDateEpoch(const char* value) {
  if (value == nullptr || *value == '\0') return {};
  constexpr std::int64_t kLast = 253402300799;  // 9999-12-31T23:59:59Z
  const std::string_view text(value);
  std::int64_t seconds = 0;
  for (const char c : text) {
    // Checked at each digit, so that the count never overflows.
    seconds = IsAsciiDigit(c) ? seconds * 10 + (c - '0') : kLast + 1;
    // A character that is no digit was turned into kLast + 1, so this one test refuses it as well:
    // "12 " counts 1, 12, then fails at the space. The count is at most kLast before a digit is
    // added, so it stays near 2.5 * 10^12, far inside 64 bits.
    if (seconds > kLast) {
      return {{},
              "SOURCE_DATE_EPOCH '" + std::string(text) + "' is not a count of seconds since 1970"};
    }
  }
  return {seconds, ""};
}

}  // namespace vintrell
