#include "export/record_writers.h"

#include "forumfile/value_texts.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::kFields;

// Writes `text` decoded from `page`, passing runs of plain ASCII through
// whole; `escape` writes what a byte needs instead, or returns false to have
// it decoded as usual.
template <typename Escape>
void WriteDecoded(Output& out, std::string_view text, CodePage page, Escape escape) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool plain = byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    if (plain) continue;
    out.Write(text.substr(run, i - run));
    run = i + 1;
    if (!escape(byte)) out.Write(Utf8Of(page, byte));
  }
  out.Write(text.substr(run));
}

void WriteNumber(Output& out, std::int64_t value) { out.Write(IntText(value, 0).view()); }

std::uint8_t ByteAt(const ForumRecord& record, const FieldDescription& field) {
  return record.bytes()[field.place.offset];
}

}  // namespace

Text<9> EnumeratedText(FieldKind kind, std::uint8_t code) {
  LongText text("Unknown");
  if (kind == FieldKind::kPromptMode && code < kPromptModeCodes) text = PromptModeText(code);
  if (kind == FieldKind::kPassMode && code < kPassModeCodes) text = PassModeText(code);
  if (kind == FieldKind::kPurgeMode && code < kPurgeModeCodes) text = PurgeModeText(code);
  return CutText<9>(TrimText(text, ' ', 'T'));
}

void WriteJsonString(Output& out, std::string_view text, CodePage page) {
  out.Write('"');
  WriteDecoded(out, text, page, [&out](unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
      case '"':
        out.Write("\\\"");
        return true;
      case '\\':
        out.Write("\\\\");
        return true;
      case '\n':
        out.Write("\\n");
        return true;
      case '\r':
        out.Write("\\r");
        return true;
      case '\t':
        out.Write("\\t");
        return true;
      case '\b':
        out.Write("\\b");
        return true;
      case '\f':
        out.Write("\\f");
        return true;
      default:
        if (byte >= 0x20) return false;
        const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        out.Write(std::string_view(escaped, sizeof escaped));
        return true;
    }
  });
  out.Write('"');
}

void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page) {
  out.Write("{\"Record\":");
  WriteNumber(out, static_cast<std::int64_t>(number));
  for (const FieldDescription& field : kFields) {
    out.Write(",\"");
    out.Write(field.name);
    out.Write("\":");
    const std::uint8_t byte = ByteAt(record, field);
    switch (field.kind) {
      case FieldKind::kText:
        WriteJsonString(out, RecordText(record.bytes(), field.place), page);
        break;
      case FieldKind::kFlag:
        out.Write(byte != 0 ? std::string_view("true") : std::string_view("false"));
        break;
      case FieldKind::kCount:
        WriteNumber(out, byte);
        break;
      case FieldKind::kPromptMode:
      case FieldKind::kPassMode:
      case FieldKind::kPurgeMode:
        out.Write("{\"Code\":");
        WriteNumber(out, byte);
        out.Write(",\"Text\":\"");
        out.Write(EnumeratedText(field.kind, byte).view());  // plain ASCII
        out.Write("\"}");
        break;
    }
  }
  out.Write('}');
}

void WriteCsvHeader(Output& out) {
  out.Write("Record");
  for (const FieldDescription& field : kFields) {
    out.Write(',');
    out.Write(field.name);
  }
  out.EndLine();
}

void WriteCsvField(Output& out, std::string_view text, CodePage page) {
  // The bytes that force quoting are ASCII in both code pages.
  const bool quoted = text.find_first_of(std::string_view(",\"\r\n", 4)) != std::string_view::npos;
  if (quoted) out.Write('"');
  WriteDecoded(out, text, page, [&out](unsigned char byte) {
    if (byte == '"') {
      out.Write("\"\"");
      return true;
    }
    return false;
  });
  if (quoted) out.Write('"');
}

void WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number, CodePage page) {
  WriteNumber(out, static_cast<std::int64_t>(number));
  for (const FieldDescription& field : kFields) {
    out.Write(',');
    const std::uint8_t byte = ByteAt(record, field);
    switch (field.kind) {
      case FieldKind::kText:
        WriteCsvField(out, RecordText(record.bytes(), field.place), page);
        break;
      case FieldKind::kFlag:
        out.Write(byte != 0 ? std::string_view("true") : std::string_view("false"));
        break;
      case FieldKind::kCount:
        WriteNumber(out, byte);
        break;
      case FieldKind::kPromptMode:
      case FieldKind::kPassMode:
      case FieldKind::kPurgeMode:
        out.Write(EnumeratedText(field.kind, byte).view());
        break;
    }
  }
  out.EndLine();
}

}  // namespace vintrell
