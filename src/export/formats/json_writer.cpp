#include "export/formats/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/formats/line_buffer.h"
#include "text/text.h"

namespace vintrell {
namespace {

// The bytes before a column's value: {"Key": or ,"Key":, and {"Code": for
// an enumerated field.
struct JsonLead {
  static constexpr std::size_t kRoom = 32;
  std::array<char, kRoom> chars{};
  std::uint8_t size = 0;
};

// How JSON writes each kind of value after its column's lead, through a
// cursor into room that Most has given.
struct JsonValues {
  char* p;
  const std::vector<JsonLead>& leads;
  const std::vector<std::uint8_t>& steps;

  // The most a column's value takes, its lead aside.
  static std::size_t Most(const PlannedColumn& column) {
    switch (column.kind) {
      case ValueKind::kRecord:
        return kMaxNumberDigits;
      case ValueKind::kSource:  // its characters are the source's own, at each record
        return 2;
      case ValueKind::kRaw:
        return 2 + 2 * kRecordSize;
      case ValueKind::kText:  // RecordText ends at the record's end
        return 2 + std::max(kMaxJsonBytesPerChar * (kRecordSize - column.place.offset - 1),
                            64 + kStepSpill);
      case ValueKind::kFlag:
        return kFlagRoom;
      case ValueKind::kCount:
        return kByteNumberRoom;
      case ValueKind::kEnumerated:
        return kByteNumberRoom + 11 + record_layout::kMaxValueWidth;
    }
    return 0;
  }

  // A lead is moved whole at its room, one fixed copy.
  void Lead(std::size_t i) {
    std::memcpy(p, leads[i].chars.data(), JsonLead::kRoom);
    p += leads[i].size;
  }
  void Number(std::size_t, std::uint64_t number) { p = PutNumber(p, number); }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    *p++ = '"';
    p = PutTextInStep(steps[i], [&](auto step) {
      if constexpr (step() == 0) {
        return PutJsonChars(p, text, page);
      } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        return PutJsonStep<step()>(p, bytes, text.size(), page);
      }
    });
    *p++ = '"';
  }
  void Flag(std::size_t, bool on) { p = PutFlag(p, on); }
  void Count(std::size_t, std::uint8_t count) { p = PutByteNumber(p, count); }
  void Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
    Count(i, code);  // after the lead, the code as the object's first member
    p = PutLiteral(p, ",\"Text\":\"");
    p = CopyChars(p, name);  // letters only
    p = PutLiteral(p, "\"}");
  }
  void Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes) {
    *p++ = '"';
    p = PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    *p++ = '"';
  }
};

class JsonWriter : public ExportWriter {
 public:
  JsonWriter(Output& out, const RecordStyle& style, bool array)
      : out_(out), style_(style), plan_(PlanOf(style)), array_(array) {
    for (const PlannedColumn& column : plan_.columns) {
      std::string lead = leads_.empty() ? "{\"" : ",\"";
      lead += column.key;
      lead += "\":";
      if (column.kind == ValueKind::kEnumerated) lead += "{\"Code\":";
      if (lead.size() > JsonLead::kRoom) {  // a field's name grew
        std::fputs("program fault: JsonWriter: a key does not fit its lead\n", stderr);
        std::abort();
      }
      JsonLead& made = leads_.emplace_back();
      std::memcpy(made.chars.data(), lead.data(), lead.size());
      made.size = static_cast<std::uint8_t>(lead.size());
      // The fields longer than 64 are DOS paths, whose backslashes JSON
      // always escapes: there a step would only add a scan.
      steps_.push_back(static_cast<std::uint8_t>(TextStep(column, false)));
      most_ += JsonLead::kRoom + JsonValues::Most(column);
    }
    if (array_) out_.Write('[');
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    if (array_) line_.Append(records_ == 0 ? "\n" : ",\n");
    Append(line_, record, number);
    out_.Write(line_.view());
    if (!array_) out_.EndLine();
    ++records_;
    return kExportSuccess;
  }

  ExitCode Finish(bool /*complete*/) override {
    if (array_) {
      out_.Write(records_ == 0 ? "]" : "\n]");
      out_.EndLine();
    }
    return kExportSuccess;
  }

  // Appends the record as one object to `line`.
  void Append(LineBuffer& line, const ForumRecord& record, std::uint64_t number) const {
    line.Put(most_ + kMaxJsonBytesPerChar * style_.source.size(), [&](char* p) {
      JsonValues values{p, leads_, steps_};
      WriteValues(plan_, record, number, style_.source, values);
      return CopyChars(values.p, leads_.empty() ? "{}" : "}");
    });
  }

 private:
  Output& out_;
  const RecordStyle& style_;
  const ValuePlan plan_;
  std::vector<JsonLead> leads_;
  std::vector<std::uint8_t> steps_;  // each column's TextStep
  std::size_t most_ = 2;             // an object takes, its Source's characters aside
  const bool array_;
  LineBuffer line_;
  std::uint64_t records_ = 0;
};

}  // namespace

void WriteJsonString(Output& out, std::string_view text, CodePage page) {
  LineBuffer line;
  line.Put(2 + kMaxJsonBytesPerChar * text.size(), [&](char* p) {
    *p++ = '"';
    p = PutJsonChars(p, text, page);
    *p++ = '"';
    return p;
  });
  out.Write(line.view());
}

void WriteJsonRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                     const RecordStyle& style) {
  LineBuffer line;
  JsonWriter(out, style, false).Append(line, record, number);
  out.Write(line.view());
}

std::unique_ptr<ExportWriter> MakeJsonWriter(Output& out, const RecordStyle& style, bool array) {
  return std::make_unique<JsonWriter>(out, style, array);
}

}  // namespace vintrell
