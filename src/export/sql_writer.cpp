#include "export/sql_writer.h"

#include "export/sql_schema.h"
#include "platform/line_writer.h"

namespace vintrell {

using record_layout::FieldDescription;
using record_layout::FieldKind;

void WriteSqlHead(Output& out, const RecordStyle& style, std::string_view table) {
  out.Write("BEGIN;");
  out.EndLine();
  out.Write(CreateTableStatement(style, table, SqlTypes::kPortable));
  out.EndLine();
}

namespace {

// The record's values, comma-separated; sets `replaced_nul` when a text
// held a NUL.
void PutSqlValues(LineWriter& line, const ForumRecord& record, std::uint64_t number,
                  const RecordStyle& style, bool& replaced_nul) {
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
}

}  // namespace

bool WriteSqlRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style, std::string_view table) {
  bool replaced_nul = false;
  LineWriter line(out, RecordBound(record, style));
  line.Put("INSERT INTO \"");
  line.Put(table);
  line.Put("\" VALUES (");
  PutSqlValues(line, record, number, style, replaced_nul);
  line.Put(");");
  line.EndLine();
  line.Commit();
  return replaced_nul;
}

bool WriteSqlRow(Output& out, const ForumRecord& record, std::uint64_t number,
                 const RecordStyle& style) {
  bool replaced_nul = false;
  LineWriter line(out, RecordBound(record, style));
  line.Put('(');
  PutSqlValues(line, record, number, style, replaced_nul);
  line.Put(')');
  line.Commit();
  return replaced_nul;
}

void WriteSqlTail(Output& out) {
  out.Write("COMMIT;");
  out.EndLine();
}

}  // namespace vintrell
