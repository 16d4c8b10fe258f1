/*
 * Writes a forum record as a parenthesised row of SQL values and works out the room it needs.
 * WriteSqlRow reserves that room once through SqlRecordBound, PutSqlValues fills it column by
 * column, and the line is then committed. SqlColumnRoom must allow for whatever PutSqlValues
 * writes, so a change to how a column is written belongs in both. The compile-time checks hold the
 * largest statement to what one LineWriter can reserve.
 */
#include "export/sql_writer.h"

#include "platform/line_writer.h"

namespace vintrell {

using record_layout::FieldDescription;
using record_layout::FieldKind;

namespace {

// What a statement writes around its values, the table's name aside.
constexpr std::string_view kInsertStart = "INSERT INTO \"";
constexpr std::string_view kInsertValues = "\" VALUES (";
constexpr std::string_view kInsertEnd = ");";
constexpr std::size_t kMaxTableName = 63;

// The most a column takes in an INSERT, with the comma before it, when its
// text (if it is one) has `characters` characters.
constexpr std::size_t SqlColumnRoom(ColumnId id, std::size_t characters) {
  std::size_t value = 0;
  if (id == kRecordColumn) {
    value = kMaxNumberDigits;
  } else if (id == kRawColumn) {
    // Two quotes, then two hex digits for each byte of the record.
    value = 2 + 2 * kRecordSize;
  } else if (id == kSourceColumn) {
    value = 2 + kMaxSqlBytesPerChar * characters;
  } else {
    // Only field columns get here. Their ids start at 1, after the Record column, so column 1 is
    // field 0.
    switch (record_layout::kFields[id - 1].kind) {
      case FieldKind::kText:
        value = 2 + kMaxSqlBytesPerChar * characters;
        break;
      case FieldKind::kFlag:
        value = 1;
        break;
      case FieldKind::kCount:
        value = kByteNumberRoom;
        break;
      case FieldKind::kEnumerated:  // 'name',code
        // The 3 is the two quotes around the name and the comma before its code.
        value = 3 + record_layout::kMaxValueWidth + kByteNumberRoom;
        break;
    }
  }
  // The 1 is the comma. The first column has none, so its byte is left over.
  return 1 + value;
}

constexpr std::size_t kStatementRoom =
    kInsertStart.size() + kInsertValues.size() + kInsertEnd.size() + Output::kMaxLineEnd;

// The most any INSERT takes, every column chosen: within one writer's room.
constexpr bool EveryStatementFits() {
  std::size_t room = kStatementRoom + kMaxTableName;
  for (std::size_t id = 0; id < kColumnCount; ++id) {
    const bool text = IsFieldColumn(id) && record_layout::kFields[id - 1].kind == FieldKind::kText;
    // A text counts at its longest and the source at its largest allowed size; the other kinds
    // ignore the character count.
    room += SqlColumnRoom(static_cast<ColumnId>(id), text ? TextCharacters::kMostOfOne
                                                     : id == kSourceColumn ? kMaxSourceSize
                                                                           : 0);
  }
  return room <= LineWriter::kMaxBound;
}
static_assert(EveryStatementFits());
// In a table of fewer than 256 names, code 255 gives "Unknown", so this checks that the fallback
// fits the room kept for a name.
static_assert(EnumeratedName(record_layout::kPassModes, 255).size() <=
              record_layout::kMaxValueWidth);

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
      // The hex goes out as an ordinary quoted string, without the X prefix of a binary literal.
      line.Advance(PutHex(line.cursor(),
                          {reinterpret_cast<const char*>(record.bytes().data()), kRecordSize}));
      line.Put('\'');
      continue;
    }
    if (id == kSourceColumn) {
      // The source is read as UTF-8, while the record's own texts use the style's code page.
      line.Advance(PutSqlLiteral(line.cursor(), style.source, CodePage::kUtf8, replaced_nul));
      continue;
    }
    const FieldDescription& field = ColumnField(id);
    // For a text this is its length byte, which the text case leaves to RecordText; the other
    // kinds use it as their value.
    const std::uint8_t byte = record.bytes()[field.place.offset];
    switch (field.kind) {
      case FieldKind::kText:
        line.Advance(PutSqlLiteral(line.cursor(), RecordText(record.bytes(), field.place),
                                   style.page, replaced_nul));
        break;
      case FieldKind::kFlag:
        // Any byte but 0 counts as set, so 255 is written as 1.
        line.Put(byte != 0 ? '1' : '0');
        break;
      case FieldKind::kCount:
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
      // One chosen column gives two SQL values here, so the row holds more values than the style
      // has columns.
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

std::size_t SqlRecordBound(const ForumRecord& record, const RecordStyle& style,
                           std::string_view table) {
  std::size_t room = kStatementRoom + table.size();
  for (const ColumnId id : style.columns.view()) {
    const bool text = IsFieldColumn(id) && ColumnField(id).kind == FieldKind::kText;
    // A text's first byte is its length. A flag and a text of length 10 add 2 and 3 + 10 *
    // kMaxSqlBytesPerChar bytes to the statement's own room.
    room += SqlColumnRoom(id, text                  ? record.bytes()[ColumnField(id).place.offset]
                              : id == kSourceColumn ? style.source.size()
                                                    : 0);
  }
  return room;
}

bool WriteSqlRow(Output& out, const ForumRecord& record, std::uint64_t number,
                 const RecordStyle& style) {
  // One flag serves every column of the row, so a true result does not tell which text held the
  // NUL.
  bool replaced_nul = false;
  // The statement's room holds a row's parentheses.
  LineWriter line(out, SqlRecordBound(record, style, ""));
  line.Put('(');
  PutSqlValues(line, record, number, style, replaced_nul);
  // No comma, semicolon or line end follows, so joining rows into a statement is left to the
  // caller.
  line.Put(')');
  line.Commit();
  return replaced_nul;
}

}  // namespace vintrell
