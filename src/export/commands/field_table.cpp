#include "export/commands/field_table.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/commands/record_export.h"
#include "export/formats/export_document.h"
#include "export/formats/record_writers.h"
#include "export/formats/sql_document.h"
#include "text/code_page.h"
#include "text/number_text.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;
using record_layout::KindName;

// The runs of bytes between and around the fields.
std::vector<FieldPlace> UnreadRuns() {
  std::vector<FieldPlace> runs;
  std::size_t end = 0;
  for (const FieldDescription& field : kFields) {
    if (field.place.offset > end) runs.push_back({end, field.place.offset - end});
    end = field.place.offset + field.place.size;
  }
  if (end < kRecordSize) runs.push_back({end, kRecordSize - end});
  return runs;
}

std::string Number(std::size_t value) {
  return std::string(IntText(static_cast<std::int64_t>(value), 0).view());
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

void Row(Output& out, std::string_view name, FieldPlace place, std::string_view kind,
         std::string_view label) {
  std::string line = Padded(name, 14) + RightAligned(Number(place.offset), 6) +
                     RightAligned(Number(place.size), 5) + "  " + Padded(kind, 6) +
                     std::string(label);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out.Write(line);
  out.EndLine();
}

// One row of the table in offset order: a field, or a run of bytes no
// field reads (`field` null).
struct TableRow {
  const FieldDescription* field;
  FieldPlace place;
};

std::vector<TableRow> Rows() {
  std::vector<TableRow> rows;
  const std::vector<FieldPlace> unread = UnreadRuns();
  std::size_t next_unread = 0;
  for (const FieldDescription& field : kFields) {
    while (next_unread < unread.size() && unread[next_unread].offset < field.place.offset) {
      rows.push_back({nullptr, unread[next_unread++]});
    }
    rows.push_back({&field, field.place});
  }
  while (next_unread < unread.size()) rows.push_back({nullptr, unread[next_unread++]});
  return rows;
}

constexpr std::string_view kUnreadName = "(not read)";

// An enumerated field's codes: "0 Always, 1 Never, ..., other Unknown".
std::string ValuesText(const FieldDescription& field) {
  std::string values;
  if (field.values == nullptr) return values;
  for (std::size_t code = 0; code < field.values->names.size(); ++code) {
    values += Number(code) + " " + std::string(field.values->names[code]) + ", ";
  }
  values += "other ";
  values += EnumeratedName(*field.values, 255);
  return values;
}

// The field as one JSON object, without a line end.
void WriteFieldJson(Output& out, const FieldDescription& field) {
  out.Write("{\"Name\":\"");
  out.Write(field.name);  // ASCII names and labels without quotes or backslashes
  out.Write("\",\"Offset\":");
  out.Write(Number(field.place.offset));
  out.Write(",\"Size\":");
  out.Write(Number(field.place.size));
  out.Write(",\"Kind\":\"");
  out.Write(KindName(field.kind));
  out.Write("\",\"Label\":\"");
  out.Write(field.label);
  out.Write("\"");
  if (field.values != nullptr) {
    out.Write(",\"Values\":[");
    for (std::size_t code = 0; code < field.values->names.size(); ++code) {
      out.Write(code == 0 ? "{\"Code\":" : ",{\"Code\":");
      out.Write(Number(code));
      out.Write(",\"Text\":\"");
      out.Write(field.values->names[code]);
      out.Write("\"}");
    }
    out.Write("],\"Otherwise\":\"");
    out.Write(EnumeratedName(*field.values, 255));
    out.Write("\"");
  }
  out.Write("}");
}

void WritePlaceJson(Output& out, FieldPlace place) {
  out.Write("\"Offset\":");
  out.Write(Number(place.offset));
  out.Write(",\"Size\":");
  out.Write(Number(place.size));
}

}  // namespace

void WriteFieldTable(Output& out) {
  out.Write("Name          Offset Size  Kind  Label");
  out.EndLine();
  for (const TableRow& row : Rows()) {
    if (row.field == nullptr) {
      Row(out, kUnreadName, row.place, "", "");
      continue;
    }
    Row(out, row.field->name, row.place, KindName(row.field->kind), row.field->label);
    if (row.field->values == nullptr) continue;
    out.Write("    " + ValuesText(*row.field));
    out.EndLine();
  }
}

namespace {

// A CSV column's loader type: texts must stay strings (0123, NA and 1-12
// are texts here), counts and codes are whole numbers, flags true/false.
void WriteCsvType(Output& out, std::string_view column, std::string_view type, bool& first) {
  out.Write(first ? "\"" : ",\"");
  first = false;
  out.Write(column);  // our own names: letters, digits and underscores
  out.Write("\":\"");
  out.Write(type);
  out.Write("\"");
}

void WriteCsvTypes(Output& out, const RecordStyle& style) {
  bool first = true;
  for (const ColumnId id : style.columns.view()) {
    const std::string_view key = ColumnKey(id, style.names);
    if (!IsFieldColumn(id)) {
      WriteCsvType(out, key, id == kRecordColumn ? "int" : "string", first);
      continue;
    }
    switch (ColumnField(id).kind) {
      case FieldKind::kText:
        WriteCsvType(out, key, "string", first);
        break;
      case FieldKind::kFlag:
        WriteCsvType(out, key, "bool", first);
        break;
      case FieldKind::kCount:
        WriteCsvType(out, key, "int", first);
        break;
      case FieldKind::kEnumerated:
        WriteCsvType(out, key, "string", first);
        WriteCsvType(out, CodeColumnKey(id, style.names), "int", first);
        break;
    }
  }
}

}  // namespace

void WriteFieldTableJson(Output& out, const RecordStyle& style) {
  out.Write("{\"RecordSize\":");
  out.Write(Number(kRecordSize));
  out.Write(",\"Fields\":[");
  bool first = true;
  for (const FieldDescription& field : kFields) {
    out.Write(first ? "\n" : ",\n");
    first = false;
    WriteFieldJson(out, field);
  }
  out.Write("\n],\"Unread\":[");
  first = true;
  for (const FieldPlace& run : UnreadRuns()) {
    out.Write(first ? "{" : ",{");
    first = false;
    WritePlaceJson(out, run);
    out.Write("}");
  }
  out.Write("],\n\"CsvTypes\":{");
  WriteCsvTypes(out, style);
  out.Write("}}");
  out.EndLine();
}

void WriteFieldTableJsonLines(Output& out) {
  for (const TableRow& row : Rows()) {
    if (row.field != nullptr) {
      WriteFieldJson(out, *row.field);
    } else {
      out.Write("{\"Name\":\"");
      out.Write(kUnreadName);
      out.Write("\",");
      WritePlaceJson(out, row.place);
      out.Write("}");
    }
    out.EndLine();
  }
}

void WriteFieldTableCsv(Output& out, const CsvDialect& dialect, bool header) {
  const auto text = [&](std::string_view value) {
    WriteCsvField(out, value, CodePage::kUtf8, dialect);
  };
  if (header) {
    constexpr std::string_view kHeadings[] = {"Name", "Offset", "Size", "Kind", "Label", "Values"};
    for (std::size_t i = 0; i < std::size(kHeadings); ++i) {
      if (i > 0) out.Write(dialect.delimiter);
      text(kHeadings[i]);
    }
    out.EndLine();
  }
  for (const TableRow& row : Rows()) {
    text(row.field != nullptr ? row.field->name : kUnreadName);
    out.Write(dialect.delimiter);
    out.Write(Number(row.place.offset));
    out.Write(dialect.delimiter);
    out.Write(Number(row.place.size));
    out.Write(dialect.delimiter);
    if (row.field != nullptr) {
      text(KindName(row.field->kind));
      out.Write(dialect.delimiter);
      text(row.field->label);
      out.Write(dialect.delimiter);
      text(ValuesText(*row.field));
    } else {
      out.Write(dialect.delimiter);
      out.Write(dialect.delimiter);
    }
    out.EndLine();
  }
}

int WriteFields(Output& out, const ExportOptions& options, OutputFile* output_file) {
  if (output_file != nullptr) {
    if (const int failed = output_file->Prepare(false); failed != 0) return failed;
  }
  switch (options.format) {
    case ExportFormat::kJson:
      WriteFieldTableJson(out, StyleOf(options));
      break;
    case ExportFormat::kJsonLines:
      WriteFieldTableJsonLines(out);
      break;
    case ExportFormat::kCsv:
      if (options.bom) out.Write(kByteOrderMark);
      WriteFieldTableCsv(out, MakeCsvDialect(options.delimiter, false), options.header);
      break;
    case ExportFormat::kSql:
      WriteSqlSchema(out, options, StyleOf(options));
      break;
    case ExportFormat::kText:
    case ExportFormat::kSqlite:  // refused with --fields
    case ExportFormat::kXlsx:
      WriteFieldTable(out);
      break;
  }
  out.Finish();
  return 0;
}

}  // namespace vintrell
