#include "export/formats/postgres_copy.h"

#include "text/code_page.h"
#include "text/text.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

static_assert(kSqlNul.size() <= kMaxCopyBytesPerChar);

// How COPY writes each kind of value, after the TAB of each but the first.
struct CopyValues {
  LineBuffer& line;
  bool replaced_nul = false;

  void Lead(std::size_t i) {
    if (i != 0) line.Append('\t');
  }
  void Number(std::size_t i, std::uint64_t number) {
    Lead(i);
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    Lead(i);
    line.Put(kMaxCopyBytesPerChar * text.size(),
             [&](char* p) { return PutCopyText(p, text, page, replaced_nul); });
  }
  void Flag(std::size_t i, bool on) {
    Lead(i);
    line.Append(on ? 't' : 'f');
  }
  void Count(std::size_t i, std::uint8_t count) {
    Lead(i);
    line.Put(kByteNumberRoom, [&](char* p) { return PutByteNumber(p, count); });
  }
  void Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
    Lead(i);
    line.Append(name);  // letters only
    Count(1, code);
  }
  void Raw(std::size_t i, std::span<const unsigned char, kRecordSize> bytes) {
    Lead(i);
    // bytea's hex form, its backslash doubled for the text format.
    line.Append("\\\\x");
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
  }
};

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

bool AppendCopyRow(LineBuffer& line, const ValuePlan& plan, const ForumRecord& record,
                   std::uint64_t number, std::string_view source) {
  CopyValues values{line};
  WriteValues(plan, record, number, source, values);
  return values.replaced_nul;
}

}  // namespace vintrell
