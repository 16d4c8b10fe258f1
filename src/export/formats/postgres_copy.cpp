#include "export/formats/postgres_copy.h"

#include "export/formats/sql_writer.h"
#include "platform/line_writer.h"
#include "text/code_page.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;

// A COPY line is an INSERT's values with tabs for commas and no quotes
// (Raw's one extra byte fits in the statement's own room).
static_assert(kMaxCopyBytesPerChar <= kMaxSqlBytesPerChar,
              "an INSERT's room holds every COPY line");
static_assert(kSqlNul.size() <= kMaxCopyBytesPerChar);

}  // namespace

char* PutCopyText(char* p, std::string_view text, CodePage page, bool& replaced_nul) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
        *p++ = '\\';
        *p++ = '\\';
        break;
      case '\t':
        *p++ = '\\';
        *p++ = 't';
        break;
      case '\n':
        *p++ = '\\';
        *p++ = 'n';
        break;
      case '\r':
        *p++ = '\\';
        *p++ = 'r';
        break;
      case 0:
        replaced_nul = true;
        p = CopyChars(p, kSqlNul);
        break;
      default:
        if (byte < 0x80) {
          *p++ = c;
        } else {
          p = CopyChars(p, Utf8Of(page, byte));
        }
    }
  }
  return p;
}

bool WriteCopyRow(Output& out, const ForumRecord& record, std::uint64_t number,
                  const RecordStyle& style) {
  bool replaced_nul = false;
  LineWriter line(out, SqlRecordBound(record, style, ""));
  bool first = true;
  for (const ColumnId id : style.columns.view()) {
    if (!first) line.Put('\t');
    first = false;
    if (id == kRecordColumn) {
      line.Advance(PutNumber(line.cursor(), number));
      continue;
    }
    if (id == kRawColumn) {
      // bytea's hex form, its backslash doubled for the text format.
      line.Put("\\\\x");
      line.Advance(PutHex(line.cursor(),
                          {reinterpret_cast<const char*>(record.bytes().data()), kRecordSize}));
      continue;
    }
    if (id == kSourceColumn) {
      line.Advance(PutCopyText(line.cursor(), style.source, CodePage::kUtf8, replaced_nul));
      continue;
    }
    const FieldDescription& field = ColumnField(id);
    const std::uint8_t byte = record.bytes()[field.place.offset];
    switch (field.kind) {
      case FieldKind::kText:
        line.Advance(PutCopyText(line.cursor(), RecordText(record.bytes(), field.place), style.page,
                                 replaced_nul));
        break;
      case FieldKind::kFlag:
        line.Put(byte != 0 ? 't' : 'f');
        break;
      case FieldKind::kCount:
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
      case FieldKind::kEnumerated:
        line.Put(EnumeratedName(*field.values, byte));  // letters only
        line.Put('\t');
        line.Advance(PutByteNumber(line.cursor(), byte));
        break;
    }
  }
  line.EndLine();
  line.Commit();
  return replaced_nul;
}

}  // namespace vintrell
