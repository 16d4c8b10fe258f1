#include "export/sql_writer.h"

#include "platform/line_writer.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::IsEnumerated;

// Only our own names and a checked table name are quoted here, so none
// holds a double quote; the quotes keep names and case as written.
void WriteIdentifier(Output& out, std::string_view name, std::string_view suffix = "") {
  out.Write('"');
  out.Write(name);
  out.Write(suffix);
  out.Write('"');
}

void WriteColumn(Output& out, std::string_view name, std::string_view suffix, std::string_view type,
                 bool& first) {
  out.Write(first ? "  " : ",\n  ");
  first = false;
  WriteIdentifier(out, name, suffix);
  out.Write(type);
}

}  // namespace

void WriteSqlHead(Output& out, const RecordStyle& style, std::string_view table) {
  out.Write("BEGIN;");
  out.EndLine();
  out.Write("CREATE TABLE ");
  WriteIdentifier(out, table);
  out.Write(" (\n");
  bool first = true;
  for (const ColumnId id : style.columns.view()) {
    if (id == kRecordColumn) {
      WriteColumn(out, "Record", "", " INTEGER NOT NULL PRIMARY KEY", first);
      continue;
    }
    if (id == kRawColumn) {
      WriteColumn(out, "Raw", "", " TEXT NOT NULL", first);
      continue;
    }
    const FieldDescription& field = ColumnField(id);
    WriteColumn(out, field.name, "",
                field.kind == FieldKind::kText || IsEnumerated(field.kind) ? " TEXT NOT NULL"
                                                                           : " INTEGER NOT NULL",
                first);
    if (IsEnumerated(field.kind)) WriteColumn(out, field.name, "Code", " INTEGER NOT NULL", first);
  }
  out.Write("\n);");
  out.EndLine();
}

bool WriteSqlRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style, std::string_view table) {
  bool replaced_nul = false;
  LineWriter line(out, RecordBound(record, style));
  line.Put("INSERT INTO \"");
  line.Put(table);
  line.Put("\" VALUES (");
  bool first = true;
  for (const ColumnId id : style.columns.view()) {
    if (!first) line.Put(',');
    first = false;
    if (id == kRecordColumn) {
      line.PutInt(static_cast<std::int64_t>(number), 0);
      continue;
    }
    if (id == kRawColumn) {
      line.Put('\'');
      line.Advance(PutHex(line.cursor(),
                          {reinterpret_cast<const char*>(record.bytes().data()), kRecordSize}));
      line.Put('\'');
      continue;
    }
    const FieldDescription& field = ColumnField(id);
    const std::uint8_t byte = record.bytes()[field.place.offset];
    switch (field.kind) {
      case FieldKind::kText:
        line.Advance(PutSqlLiteral(line.cursor(), RecordText(record.bytes(), field.place),
                                   style.page, replaced_nul));
        break;
      case FieldKind::kFlag:
        line.Put(byte != 0 ? '1' : '0');
        break;
      case FieldKind::kCount:
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
      case FieldKind::kEnumerated:
        line.Put('\'');
        line.Put(EnumeratedName(*field.values, byte));  // letters only
        line.Put("',");
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
    }
  }
  line.Put(");");
  line.EndLine();
  line.Commit();
  return replaced_nul;
}

void WriteSqlTail(Output& out) {
  out.Write("COMMIT;");
  out.EndLine();
}

}  // namespace vintrell
