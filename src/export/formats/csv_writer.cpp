#include "export/formats/csv_writer.h"

#include <cstring>

#include "export/formats/line_buffer.h"

namespace vintrell {
namespace {

// How CSV writes each kind of value, after the delimiter of each but the
// first.
struct CsvValues {
  LineBuffer& line;
  const CsvDialect& dialect;

  void Lead(std::size_t i) {
    if (i != 0) line.Append(dialect.delimiter);
  }
  void Number(std::size_t i, std::uint64_t number) {
    Lead(i);
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    Lead(i);
    line.Put(CsvFieldBound(text.size()),
             [&](char* p) { return PutCsvField(p, text, page, dialect); });
  }
  void Flag(std::size_t i, bool on) {
    Lead(i);
    line.Append(on ? "true" : "false");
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
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
  }
};

class CsvWriter : public ExportWriter {
 public:
  CsvWriter(Output& out, const RecordStyle& style, const CsvChoices& choices)
      : out_(out), style_(style), plan_(PlanOf(style)) {
    if (choices.bom) out_.Write(kByteOrderMark);
    if (choices.header) WriteCsvHeader(out_, style);
  }

  int Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    CsvValues values{line_, style_.csv};
    WriteValues(plan_, record, number, style_.source, values);
    const std::string_view row = line_.view();
    if (std::memchr(row.data(), '\0', row.size()) != nullptr) ++records_with_nul_;
    out_.Write(row);
    out_.EndLine();
    return 0;
  }

  int Finish(bool /*complete*/) override { return 0; }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  Output& out_;
  const RecordStyle& style_;
  const ValuePlan plan_;
  LineBuffer line_;
  std::uint64_t records_with_nul_ = 0;
};

}  // namespace

void WriteCsvHeader(Output& out, const RecordStyle& style) {
  bool first = true;
  ForEachTableColumn(PlanOf(style), [&](std::string_view key, ValueKind, bool) {
    if (!first) out.Write(style.csv.delimiter);
    first = false;
    out.Write(key);
  });
  out.EndLine();
}

void WriteCsvField(Output& out, std::string_view text, CodePage page, const CsvDialect& dialect) {
  LineBuffer line;
  CsvValues{line, dialect}.Text(0, text, page);
  out.Write(line.view());
}

bool WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style) {
  CsvWriter writer(out, style, {.bom = false, .header = false});
  writer.Add(record, number);
  return writer.records_with_nul() != 0;
}

std::unique_ptr<ExportWriter> MakeCsvWriter(Output& out, const RecordStyle& style,
                                            const CsvChoices& choices) {
  return std::make_unique<CsvWriter>(out, style, choices);
}

}  // namespace vintrell
