#include <string>
#include <string_view>
#include <vector>

#include "export/commands/export_modes.h"
#include "export/formats/csv_writer.h"
#include "export/formats/sql_document.h"
#include "text/code_page.h"
#include "text/number_text.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;
using record_layout::KindName;

constexpr std::string_view kUnreadName = "(not read)";

// One row of the table in offset order: a field, or a run of bytes no
// field reads (`field` null).
struct TableRow {
  const FieldDescription* field;
  FieldPlace place;
};

std::vector<TableRow> Rows() {
  std::vector<TableRow> rows;
  std::size_t end = 0;
  const auto unread_to = [&](std::size_t offset) {
    if (offset > end) rows.push_back({nullptr, {end, offset - end}});
  };
  for (const FieldDescription& field : kFields) {
    unread_to(field.place.offset);
    rows.push_back({&field, field.place});
    end = field.place.offset + field.place.size;
  }
  unread_to(kRecordSize);
  return rows;
}

std::string Number(std::size_t value) {
  return std::string(IntText(static_cast<std::int64_t>(value), 0).view());
}

// `text` padded with blanks to `width`, on the right or (`right`) the left.
std::string Padded(std::string_view text, std::size_t width, bool right = false) {
  const std::string blanks(text.size() < width ? width - text.size() : 0, ' ');
  return right ? blanks + std::string(text) : std::string(text) + blanks;
}

// An enumerated field's codes: "0 Always, 1 Never, ..., other Unknown".
std::string ValuesText(const FieldDescription& field) {
  std::string values;
  if (field.values == nullptr) return values;
  for (std::size_t code = 0; code < field.values->names.size(); ++code) {
    values += Number(code) + " " + std::string(field.values->names[code]) + ", ";
  }
  return values + "other " + std::string(EnumeratedName(*field.values, 255));
}

void WriteText(Output& out) {
  out.Write("Name          Offset Size  Kind  Label");
  out.EndLine();
  for (const TableRow& row : Rows()) {
    const FieldDescription* field = row.field;
    std::string line = Padded(field != nullptr ? field->name : kUnreadName, 14) +
                       Padded(Number(row.place.offset), 6, true) +
                       Padded(Number(row.place.size), 5, true) + "  " +
                       Padded(field != nullptr ? KindName(field->kind) : "", 6) +
                       std::string(field != nullptr ? field->label : "");
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.Write(line);
    out.EndLine();
    if (field == nullptr || field->values == nullptr) continue;
    out.Write("    " + ValuesText(*field));
    out.EndLine();
  }
}

// Our own names, kinds and labels: ASCII without quotes or backslashes.
void WritePlaceJson(Output& out, FieldPlace place) {
  out.Write("\"Offset\":" + Number(place.offset) + ",\"Size\":" + Number(place.size));
}

// A row as one JSON object, without a line end.
void WriteRowJson(Output& out, const TableRow& row) {
  const FieldDescription* field = row.field;
  out.Write("{\"Name\":\"" + std::string(field != nullptr ? field->name : kUnreadName) + "\",");
  WritePlaceJson(out, row.place);
  if (field != nullptr) {
    out.Write(",\"Kind\":\"" + std::string(KindName(field->kind)) + "\",\"Label\":\"" +
              std::string(field->label) + "\"");
  }
  if (field != nullptr && field->values != nullptr) {
    out.Write(",\"Values\":[");
    for (std::size_t code = 0; code < field->values->names.size(); ++code) {
      out.Write((code == 0 ? "{\"Code\":" : ",{\"Code\":") + Number(code) + ",\"Text\":\"" +
                std::string(field->values->names[code]) + "\"}");
    }
    out.Write("],\"Otherwise\":\"" + std::string(EnumeratedName(*field->values, 255)) + "\"");
  }
  out.Write("}");
}

// A CSV column's loader type: texts must stay strings (0123, NA and 1-12
// are texts here), counts and codes are whole numbers, flags true/false.
void WriteCsvTypes(Output& out, const RecordStyle& style) {
  bool first = true;
  const auto type = [&](std::string_view column, std::string_view name) {
    out.Write(std::string(first ? "\"" : ",\"") + std::string(column) + "\":\"" +
              std::string(name) + "\"");
    first = false;
  };
  for (const ColumnId id : style.columns.view()) {
    const std::string_view key = ColumnKey(id, style.names);
    if (!IsFieldColumn(id)) {
      type(key, id == kRecordColumn ? "int" : "string");
      continue;
    }
    const FieldKind kind = ColumnField(id).kind;
    type(key, kind == FieldKind::kFlag ? "bool" : kind == FieldKind::kCount ? "int" : "string");
    if (kind == FieldKind::kEnumerated) type(CodeColumnKey(id, style.names), "int");
  }
}

void WriteJson(Output& out, const RecordStyle& style) {
  const std::vector<TableRow> rows = Rows();
  out.Write("{\"RecordSize\":" + Number(kRecordSize) + ",\"Fields\":[");
  std::string_view joint = "\n";
  for (const TableRow& row : rows) {
    if (row.field == nullptr) continue;
    out.Write(joint);
    joint = ",\n";
    WriteRowJson(out, row);
  }
  out.Write("\n],\"Unread\":[");
  joint = "{";
  for (const TableRow& row : rows) {
    if (row.field != nullptr) continue;
    out.Write(joint);
    joint = ",{";
    WritePlaceJson(out, row.place);
    out.Write("}");
  }
  out.Write("],\n\"CsvTypes\":{");
  WriteCsvTypes(out, style);
  out.Write("}}");
  out.EndLine();
}

void WriteCsv(Output& out, const CsvDialect& dialect, bool header) {
  // A run no field reads leaves its last `bare` cells bare, not "".
  const auto cells = [&](std::initializer_list<std::string_view> texts, std::size_t bare = 0) {
    bool first = true;
    for (const std::string_view text : texts) {
      if (!first) out.Write(dialect.delimiter);
      first = false;
      WriteCsvField(out, text, CodePage::kUtf8, dialect);
    }
    for (; bare > 0; --bare) out.Write(dialect.delimiter);
    out.EndLine();
  };
  if (header) cells({"Name", "Offset", "Size", "Kind", "Label", "Values"});
  for (const TableRow& row : Rows()) {
    const std::string offset = Number(row.place.offset);
    const std::string size = Number(row.place.size);
    if (row.field == nullptr) {
      cells({kUnreadName, offset, size}, 3);
    } else {
      cells({row.field->name, offset, size, KindName(row.field->kind), row.field->label,
             ValuesText(*row.field)});
    }
  }
}

}  // namespace

ExitCode WriteFields(Output& out, const ExportOptions& options, OutputFile* output_file) {
  if (const ExitCode failed = PrepareOutput(output_file)) return failed;
  switch (options.format) {
    case ExportFormat::kJson:
      WriteJson(out, StyleOf(options));
      break;
    case ExportFormat::kJsonLines:
      for (const TableRow& row : Rows()) {
        WriteRowJson(out, row);
        out.EndLine();
      }
      break;
    case ExportFormat::kCsv:
      if (options.bom) out.Write(kByteOrderMark);
      WriteCsv(out, MakeCsvDialect(options.delimiter, false), options.header);
      break;
    case ExportFormat::kSql:
      WriteSqlSchema(out, SqlChoicesOf(options), StyleOf(options));
      break;
    case ExportFormat::kText:
    case ExportFormat::kSqlite:  // refused with --fields
    case ExportFormat::kXlsx:
      WriteText(out);
      break;
  }
  out.Finish();
  return kExportSuccess;
}

}  // namespace vintrell
