#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "export/commands/export_modes.h"
#include "export/formats/csv_writer.h"
#include "export/formats/sql_document.h"
#include "text/code_page.h"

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

// A row as the text and the CSV show it: Name, Offset, Size, Kind, Label
// and Values, an enumerated field's codes ("0 Always, 1 Never, ..., other
// Unknown"); a run no field reads has the last three empty.
using Cells = std::array<std::string, 6>;

Cells CellsOf(const TableRow& row) {
  const std::string offset = std::to_string(row.place.offset);
  const std::string size = std::to_string(row.place.size);
  const FieldDescription* field = row.field;
  if (field == nullptr) return {std::string(kUnreadName), offset, size, "", "", ""};
  std::string values;
  if (field->values != nullptr) {
    for (std::size_t code = 0; code < field->values->names.size(); ++code) {
      values += std::to_string(code) + " " + std::string(field->values->names[code]) + ", ";
    }
    values += "other " + std::string(EnumeratedName(*field->values, 255));
  }
  return {std::string(field->name),  offset, size, std::string(KindName(field->kind)),
          std::string(field->label), values};
}

// `text` padded with blanks to `width`, on the right or (`right`) the left.
std::string Padded(std::string_view text, std::size_t width, bool right = false) {
  const std::string blanks(text.size() < width ? width - text.size() : 0, ' ');
  return right ? blanks + std::string(text) : std::string(text) + blanks;
}

void WriteText(Output& out) {
  out.Write("Name          Offset Size  Kind  Label");
  out.EndLine();
  for (const TableRow& row : Rows()) {
    const Cells cells = CellsOf(row);
    std::string line = Padded(cells[0], 14) + Padded(cells[1], 6, true) +
                       Padded(cells[2], 5, true) + "  " + Padded(cells[3], 6) + cells[4];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.Write(line);
    out.EndLine();
    if (cells[5].empty()) continue;
    out.Write("    " + cells[5]);
    out.EndLine();
  }
}

void WriteCsv(Output& out, const CsvDialect& dialect, bool header) {
  // A run no field reads leaves its last `bare` cells bare, not "".
  const auto line = [&](const Cells& cells, std::size_t bare) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out.Write(dialect.delimiter);
      if (i < cells.size() - bare) WriteCsvField(out, cells[i], CodePage::kUtf8, dialect);
    }
    out.EndLine();
  };
  if (header) line({"Name", "Offset", "Size", "Kind", "Label", "Values"}, 0);
  for (const TableRow& row : Rows()) line(CellsOf(row), row.field == nullptr ? 3 : 0);
}

// Our own names, kinds and labels: ASCII without quotes or backslashes.
std::string PlaceJson(FieldPlace place) {
  return "\"Offset\":" + std::to_string(place.offset) + ",\"Size\":" + std::to_string(place.size);
}

// A row as one JSON object, without a line end.
std::string RowJson(const TableRow& row) {
  const FieldDescription* field = row.field;
  std::string json = "{\"Name\":\"" + std::string(field != nullptr ? field->name : kUnreadName) +
                     "\"," + PlaceJson(row.place);
  if (field == nullptr) return json + "}";
  json += ",\"Kind\":\"" + std::string(KindName(field->kind)) + "\",\"Label\":\"" +
          std::string(field->label) + "\"";
  if (field->values != nullptr) {
    json += ",\"Values\":[";
    for (std::size_t code = 0; code < field->values->names.size(); ++code) {
      json += (code == 0 ? "{\"Code\":" : ",{\"Code\":") + std::to_string(code) + ",\"Text\":\"" +
              std::string(field->values->names[code]) + "\"}";
    }
    json += "],\"Otherwise\":\"" + std::string(EnumeratedName(*field->values, 255)) + "\"";
  }
  return json + "}";
}

// A CSV column's loader type: texts must stay strings (0123, NA and 1-12
// are texts here), counts and codes are whole numbers, flags true/false.
std::string CsvTypesJson(const RecordStyle& style) {
  std::string json;
  const auto type = [&](std::string_view column, std::string_view name) {
    json +=
        (json.empty() ? "\"" : ",\"") + std::string(column) + "\":\"" + std::string(name) + "\"";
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
  return json;
}

void WriteJson(Output& out, const RecordStyle& style) {
  std::string fields;
  std::string unread;
  for (const TableRow& row : Rows()) {
    if (row.field != nullptr) {
      fields += (fields.empty() ? "\n" : ",\n") + RowJson(row);
    } else {
      unread += (unread.empty() ? "{" : ",{") + PlaceJson(row.place) + "}";
    }
  }
  out.Write("{\"RecordSize\":" + std::to_string(kRecordSize) + ",\"Fields\":[" + fields +
            "\n],\"Unread\":[" + unread + "],\n\"CsvTypes\":{" + CsvTypesJson(style) + "}}");
  out.EndLine();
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
        out.Write(RowJson(row));
        out.EndLine();
      }
      break;
    case ExportFormat::kCsv:
      if (options.bom) out.Write(kByteOrderMark);
      WriteCsv(out, MakeCsvDialect(options.delimiter, false), options.header);
      break;
    case ExportFormat::kSql:
      WriteSqlSchema(out, options, StyleOf(options));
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
