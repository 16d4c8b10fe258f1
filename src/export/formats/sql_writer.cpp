#include "export/formats/sql_writer.h"

#include "text/text_escapes.h"

namespace vintrell {
namespace {

// How an INSERT writes each kind of value, after the comma of each but the
// first.
struct SqlValues {
  LineBuffer& line;
  bool replaced_nul = false;

  void Lead(std::size_t i) {
    if (i != 0) line.Append(',');
  }
  void Number(std::size_t i, std::uint64_t number) {
    Lead(i);
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    Lead(i);
    line.Put(2 + kMaxSqlBytesPerChar * text.size(),
             [&](char* p) { return PutSqlLiteral(p, text, page, replaced_nul); });
  }
  void Flag(std::size_t i, bool on) {
    Lead(i);
    line.Append(on ? '1' : '0');
  }
  void Count(std::size_t i, std::uint8_t count) {
    Lead(i);
    line.Put(kByteNumberRoom, [&](char* p) { return PutByteNumber(p, count); });
  }
  void Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
    Lead(i);
    line.Append('\'');
    line.Append(name);  // letters only
    line.Append('\'');
    Count(1, code);
  }
  void Raw(std::size_t i, std::span<const unsigned char, kRecordSize> bytes) {
    Lead(i);
    line.Append('\'');
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
    line.Append('\'');
  }
};

}  // namespace

bool AppendSqlRow(LineBuffer& line, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source) {
  SqlValues values{line};
  line.Append('(');
  WriteValues(plan, record, number, source, values);
  line.Append(')');
  return values.replaced_nul;
}

}  // namespace vintrell
