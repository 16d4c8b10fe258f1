#include "export/formats/json_writer.h"

namespace vintrell {
namespace {

// How JSON writes each kind of value, after its column's lead.
struct JsonValues {
  LineBuffer& line;
  const std::vector<std::string>& leads;

  void Number(std::size_t i, std::uint64_t number) {
    line.Append(leads[i]);
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    line.Append(leads[i]);
    line.Append('"');
    line.Put(kMaxJsonBytesPerChar * text.size(),
             [&](char* p) { return PutJsonChars(p, text, page); });
    line.Append('"');
  }
  void Flag(std::size_t i, bool on) {
    line.Append(leads[i]);
    line.Append(on ? "true" : "false");
  }
  void Count(std::size_t i, std::uint8_t count) {
    line.Append(leads[i]);
    line.Put(kByteNumberRoom, [&](char* p) { return PutByteNumber(p, count); });
  }
  void Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
    Count(i, code);  // the lead, then the code as the object's first member
    line.Append(",\"Text\":\"");
    line.Append(name);  // letters only
    line.Append("\"}");
  }
  void Raw(std::size_t i, std::span<const unsigned char, kRecordSize> bytes) {
    line.Append(leads[i]);
    line.Append('"');
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
    line.Append('"');
  }
};

class JsonWriter : public ExportWriter {
 public:
  JsonWriter(Output& out, const RecordStyle& style, bool array)
      : out_(out), objects_(style), array_(array) {
    if (array_) out_.Write('[');
  }

  int Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    if (array_) line_.Append(records_ == 0 ? "\n" : ",\n");
    objects_.Append(line_, record, number);
    out_.Write(line_.view());
    if (!array_) out_.EndLine();
    ++records_;
    return 0;
  }

  int Finish(bool /*complete*/) override {
    if (array_) {
      out_.Write(records_ == 0 ? "]" : "\n]");
      out_.EndLine();
    }
    return 0;
  }

  // JSON writes a NUL as \u0000, which every reader keeps.
  std::uint64_t records_with_nul() const override { return 0; }

 private:
  Output& out_;
  const JsonObjects objects_;
  const bool array_;
  LineBuffer line_;
  std::uint64_t records_ = 0;
};

}  // namespace

JsonObjects::JsonObjects(const RecordStyle& style) : style_(style), plan_(PlanOf(style)) {
  for (const PlannedColumn& column : plan_.columns) {
    std::string lead = leads_.empty() ? "{\"" : ",\"";
    lead += column.key;
    lead += "\":";
    if (column.kind == ValueKind::kEnumerated) lead += "{\"Code\":";
    leads_.push_back(lead);
  }
}

void JsonObjects::Append(LineBuffer& line, const ForumRecord& record, std::uint64_t number) const {
  JsonValues values{line, leads_};
  WriteValues(plan_, record, number, style_.source, values);
  line.Append(leads_.empty() ? "{}" : "}");
}

void WriteJsonString(Output& out, std::string_view text, CodePage page) {
  LineBuffer line;
  JsonValues{line, {""}}.Text(0, text, page);
  out.Write(line.view());
}

void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                     const RecordStyle& style) {
  LineBuffer line;
  JsonObjects(style).Append(line, record, number);
  out.Write(line.view());
}

std::unique_ptr<ExportWriter> MakeJsonWriter(Output& out, const RecordStyle& style, bool array) {
  return std::make_unique<JsonWriter>(out, style, array);
}

}  // namespace vintrell
