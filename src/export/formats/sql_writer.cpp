/*
 * Turns one record into the text of one SQL row, for an INSERT or for COPY. WriteValues walks the
 * plan and hands each value to SqlValues, which appends it to the caller's line in the form chosen
 * for the whole row.
 */
#include "export/formats/sql_writer.h"

#include "export/formats/postgres_copy.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

// How an INSERT's row or a COPY line writes each kind of value, after the
// separator of each but the first.
struct SqlValues {
  LineBuffer& line;
  bool copy;
  // Both text forms get this by reference and nothing here clears it, so one NUL marks the whole
  // row.
  bool replaced_nul = false;

  void Lead(std::size_t i) {
    if (i != 0) line.Append(copy ? '\t' : ',');
  }
  void Number(std::size_t, std::uint64_t number) {
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t, std::string_view text, CodePage page) {
    if (copy) {
      line.Put(kMaxCopyBytesPerChar * text.size(),
               [&](char* p) { return PutCopyText(p, text, page, replaced_nul); });
    } else {
      // The room is an upper bound, with 2 for the enclosing quotes; the callback returns where
      // its text really ended.
      line.Put(2 + kMaxSqlBytesPerChar * text.size(),
               [&](char* p) { return PutSqlLiteral(p, text, page, replaced_nul); });
    }
  }
  void Flag(std::size_t, bool on) { line.Append(copy ? (on ? 't' : 'f') : (on ? '1' : '0')); }
  void Count(std::size_t, std::uint8_t count) {
    line.Put(kByteNumberRoom, [&](char* p) { return PutByteNumber(p, count); });
  }
  void Enumerated(std::size_t, std::string_view name, std::uint8_t code) {
    const std::string_view quote = copy ? "" : "'";
    line.Append(quote);
    line.Append(name);  // letters only
    line.Append(quote);
    // One enumerated value fills two columns, so it writes the separator between them itself; any
    // index but 0 would do.
    Lead(1);
    Count(1, code);
  }
  void Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes) {
    // COPY: bytea's hex form, its backslash doubled for the text format.
    line.Append(copy ? "\\\\x" : "'");
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
    if (!copy) line.Append('\'');
  }
};

}  // namespace

bool AppendSqlRow(LineBuffer& line, SqlRow form, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source) {
  // Made anew for each row, so the result tells of this record alone.
  SqlValues values{line, form == SqlRow::kCopy};
  if (!values.copy) line.Append('(');
  WriteValues(plan, record, number, source, values);
  if (!values.copy) line.Append(')');
  return values.replaced_nul;
}

}  // namespace vintrell
