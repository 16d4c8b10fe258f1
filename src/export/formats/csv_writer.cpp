/*
 * Turns forum records into CSV rows, each built whole in a buffer before it goes to the Output.
 * The writer's constructor works out from the style's plan a text step for each column and the
 * most bytes a row can take. Add then reserves that room in one go, and WriteValues hands the
 * record's values to CsvValues, which moves a bare cursor through it. The writer keeps references
 * to the Output and the style, so both must outlive it.
 */
#include "export/formats/csv_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "export/formats/line_buffer.h"
#include "text/text.h"

namespace vintrell {
namespace {

// How CSV writes each kind of value after the delimiter of each but the
// first, through a cursor into room that Most has given.
struct CsvValues {
  char* p;
  const CsvDialect& dialect;
  const std::vector<std::uint8_t>& steps;

  // The most a column's value takes, with the delimiter before it.
  static std::size_t Most(const PlannedColumn& column) {
    // These bounds add up to the room Add asks for, so a value that comes to take more bytes needs
    // its bound raised here, or LineBuffer stops the program. The 1 in each is the delimiter.
    switch (column.kind) {
      case ValueKind::kRecord:
        return 1 + kMaxNumberDigits;
      case ValueKind::kSource:  // its characters are the source's own, at each record
        return 1 + kCsvFieldFrame;
      case ValueKind::kRaw:
        return 1 + 2 * kRecordSize;
      case ValueKind::kText:  // RecordText ends at the record's end
        // Text may go through the general escaper or a step, so the room covers the larger of the
        // two.
        return 1 + std::max(CsvFieldBound(kRecordSize - column.place.offset - 1),
                            kCsvFieldFrame + 64 + kStepSpill);
      case ValueKind::kFlag:
        return 1 + kFlagRoom;
      case ValueKind::kCount:
        return 1 + kByteNumberRoom;
      case ValueKind::kEnumerated:
        // Two delimiters: the one before the name, and the one Enumerated puts between the name
        // and its code.
        return 2 + record_layout::kMaxValueWidth + kByteNumberRoom;
    }
    return 0;
  }

  void Lead(std::size_t i) {
    *p = dialect.delimiter;
    // The delimiter is stored for every column, but at column 0 the cursor stays put and the value
    // overwrites it. Most counts its byte there too, so the store has room.
    p += i != 0 ? 1 : 0;
  }
  void Number(std::size_t, std::uint64_t number) { p = PutNumber(p, number); }
  void Text(std::size_t i, std::string_view text, CodePage page) {
    p = PutTextInStep(steps[i], [&](auto step) {
      // The step is a compile-time constant carried by the argument's type, which lets it be a
      // template argument of PutCsvStep; 0 means the general escaper.
      if constexpr (step() == 0) {
        return PutCsvField(p, text, page, dialect);
      } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        return PutCsvStep<step()>(p, bytes, text.size(), page, dialect);
      }
    });
  }
  void Flag(std::size_t, bool on) { p = PutFlag(p, on); }
  void Count(std::size_t, std::uint8_t count) { p = PutByteNumber(p, count); }
  void Enumerated(std::size_t, std::string_view name, std::uint8_t code) {
    p = CopyChars(p, name);  // letters only
    // Any index but 0 would do: it makes Lead keep the delimiter.
    Lead(1);
    p = PutByteNumber(p, code);
  }
  void Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes) {
    p = PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }
};

class CsvWriter : public ExportWriter {
 public:
  CsvWriter(Output& out, const RecordStyle& style, const ExportOptions& options)
      : out_(out), style_(style), plan_(PlanOf(style)) {
    for (const PlannedColumn& column : plan_.columns) {
      steps_.push_back(static_cast<std::uint8_t>(TextStep(column, true)));
      most_ += CsvValues::Most(column);
    }
    if (options.bom) out_.Write(kByteOrderMark);
    if (options.header) WriteCsvHeader(out_, style);
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    // The Source's length is not in most_ but added at each record: a source of 10 characters adds
    // 10 * kMaxCsvBytesPerChar bytes.
    line_.Put(most_ + kMaxCsvBytesPerChar * style_.source.size(), [&](char* p) {
      CsvValues values{p, style_.csv, steps_};
      WriteValues(plan_, record, number, style_.source, values);
      return values.p;
    });
    const std::string_view row = line_.view();
    // Searching the finished row counts a record once, however many NULs its texts hold.
    if (std::memchr(row.data(), '\0', row.size()) != nullptr) ++records_with_nul_;
    out_.Write(row);
    out_.EndLine();
    return kExportSuccess;
  }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  Output& out_;
  const RecordStyle& style_;
  const ValuePlan plan_;
  std::vector<std::uint8_t> steps_;  // each column's TextStep
  std::size_t most_ = 0;             // a row takes, its Source's characters aside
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
  line.Put(CsvFieldBound(text.size()),
           [&](char* p) { return PutCsvField(p, text, page, dialect); });
  out.Write(line.view());
}

bool WriteCsvRecord(Output& out, const ForumRecord& record, std::uint64_t number,
                    const RecordStyle& style) {
  ExportOptions row_alone;
  // The constructor writes a header when asked, which would put one above this row.
  row_alone.header = false;
  CsvWriter writer(out, style, row_alone);
  static_cast<void>(writer.Add(record, number));  // a text writer's Add does not fail
  // The writer is new, so after one Add its count is 0 or 1.
  return writer.records_with_nul() != 0;
}

std::unique_ptr<ExportWriter> MakeCsvWriter(Output& out, const RecordStyle& style,
                                            const ExportOptions& options) {
  return std::make_unique<CsvWriter>(out, style, options);
}

}  // namespace vintrell
