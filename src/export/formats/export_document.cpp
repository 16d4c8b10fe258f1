/*
 * Frames an export's records as a document of the chosen format. Open writes what comes before the
 * records and must run before the first Add, which sends each record to the RecordPlan, the SQL
 * document or the table; Close writes the ending and finishes the Output. Failures come back as an
 * int, 0 for none, and those of Add and Expect also stay noted in failed_.
 */
#include "export/formats/export_document.h"

namespace vintrell {

// Every format but CSV gets a JSON plan, though only the CSV and JSON branches of Add write with
// it.
ExportDocument::ExportDocument(Output& out, const ExportOptions& options, const RecordStyle& style,
                               RecordTable* table)
    : out_(out),
      options_(options),
      style_(style),
      table_(table),
      sql_(out, options, style),
      plan_(style, options.format == ExportFormat::kCsv ? RecordPlan::Format::kCsv
                                                        : RecordPlan::Format::kJson) {}

void ExportDocument::Open() {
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
    case ExportFormat::kText:  // --check's, which has no document
      return;
  }
}

int ExportDocument::Add(const ForumRecord& record, std::uint64_t number) {
  int failed = 0;
  switch (options_.format) {
    case ExportFormat::kCsv:
      if (plan_.Write(out_, record, number)) ++records_with_nul_;
      break;
    case ExportFormat::kJson:
      // The separator goes before a record, so no comma trails the last: two records give "[", a
      // line each with a comma between, then "\n]".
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
      // Precondition: these two formats come with a table.
      failed = table_->Add(record, number);
      break;
    case ExportFormat::kText:
      break;
  }
  ++records_;
  failed_ = failed_ || failed != 0;
  return failed;
}

int ExportDocument::Expect(const IncomingFile& file) {
  const int failed = table_ != nullptr ? table_->Expect(file) : 0;
  failed_ = failed_ || failed != 0;
  return failed;
}

int ExportDocument::Close(bool complete) {
  const int failed = table_ != nullptr ? table_->Finish(complete) : 0;
  if (options_.format == ExportFormat::kJson) {
    // With no records the array closes on its opening line, as "[]".
    out_.Write(records_ == 0 ? "]" : "\n]");
    out_.EndLine();
  }
  if (options_.format == ExportFormat::kSql) sql_.Close(complete);
  out_.Finish();
  return failed;
}

}  // namespace vintrell
