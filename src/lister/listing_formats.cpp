#include "lister/listing_formats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "lister/full_report.h"
#include "platform/line_writer.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using record_layout::FieldNamed;

// Every row and report is built straight into the output's buffer: the
// listing is the program's hot path, and most of it is fixed text of known
// length.

using ReportLine = full_report::Line;
constexpr const auto& kReportLines = full_report::kLines;
constexpr std::size_t kCountWidth = 3;  // a count is shown in at least 3 columns

// A label line starts with six blanks, the field's label filled to 14, a
// colon and a blank: the value begins in column 23.
constexpr std::size_t kLabelIndent = 6;
constexpr std::size_t kLabelRoom = 14;
constexpr std::size_t kLabelWidth = kLabelIndent + kLabelRoom + 2;
using Label = std::array<char, kLabelWidth>;
constexpr bool LabelsFit() {
  for (const ReportLine& line : kReportLines) {
    if (line.shows_field && line.field->label.size() > kLabelRoom) return false;
  }
  return true;
}
static_assert(LabelsFit(), "a report label is longer than its room");
constexpr auto kLabels = [] {
  std::array<Label, std::size(kReportLines)> made{};
  for (std::size_t i = 0; i < std::size(kReportLines); ++i) {
    if (!kReportLines[i].shows_field) continue;
    const std::string_view label = kReportLines[i].field->label;
    made[i].fill(' ');
    for (std::size_t c = 0; c < label.size(); ++c) made[i][kLabelIndent + c] = label[c];
    made[i][kLabelIndent + kLabelRoom] = ':';
  }
  return made;
}();

// The most a field's value takes on its line.
constexpr std::size_t MostValueBytes(const FieldDescription& field) {
  switch (field.kind) {
    case FieldKind::kText:
      return kMaxTextLength;
    case FieldKind::kFlag:
      return 3;
    case FieldKind::kCount:
      return kCountWidth;
    case FieldKind::kEnumerated:
      return field.values->width;
  }
  return 0;
}

// The number line holds a number of at most 20 digits, a blank and a name.
constexpr std::size_t kMaxNumberWidth = 20;
constexpr std::size_t kMaxReportBytes = [] {
  std::size_t bytes = kMaxNumberWidth + 1 + kMaxTextLength + Output::kMaxLineEnd;
  for (const ReportLine& line : kReportLines) {
    bytes += (line.shows_field ? kLabelWidth + MostValueBytes(*line.field) : line.heading.size()) +
             Output::kMaxLineEnd;
  }
  return bytes;
}();
static_assert(kMaxReportBytes <= LineWriter::kMaxBound);
static_assert(full_report::kLineCount == 38);  // as listing_formats.h says

// The condensed row after its number, in order: each column is the
// character before it and a field, cut or filled to a width or whole.
struct RowColumn {
  enum class Shape { kPadded, kWhole, kFitted, kFlag };
  char before;
  const FieldDescription* field;
  Shape shape;
  std::size_t width = 0;  // kPadded and kFitted
};
using Shape = RowColumn::Shape;
constexpr RowColumn kRowColumns[] = {
    {' ', &FieldNamed("ForumName"), Shape::kPadded, 20},
    {' ', &FieldNamed("Service"), Shape::kWhole},
    {':', &FieldNamed("GoWord"), Shape::kPadded, 10},
    {' ', &FieldNamed("Pass1Active"), Shape::kFlag},
    {' ', &FieldNamed("Path"), Shape::kFitted, 10},
    {' ', &FieldNamed("UserName"), Shape::kFitted, 24},
};
constexpr std::size_t kRowNumberWidth = 3;

constexpr std::size_t kMaxRowBytes = [] {
  std::size_t bytes = kMaxNumberWidth + Output::kMaxLineEnd;
  for (const RowColumn& column : kRowColumns) {
    bytes += 1 + (column.shape == Shape::kWhole  ? kMaxTextLength
                  : column.shape == Shape::kFlag ? 3
                                                 : column.width);
  }
  return bytes;
}();
static_assert(kMaxRowBytes <= LineWriter::kMaxBound);

// Every text of a value table as the report shows it, filled to the
// table's width: one per named code, then the one for every other code.
template <const record_layout::ValueTable& kTable>
constexpr auto kValueTexts = [] {
  std::array<std::array<char, kTable.width>, kTable.names.size() + 1> made{};
  for (std::size_t code = 0; code < made.size(); ++code) {
    const std::string_view name = kTable.Name(static_cast<std::uint8_t>(code));
    made[code].fill(' ');
    for (std::size_t c = 0; c < name.size(); ++c) made[code][c] = name[c];
  }
  return made;
}();

// The line helpers are inlined into their report, so that its writer
// stays in registers rather than being passed around in memory.
[[gnu::always_inline]] inline void PutFlag(LineWriter& line, std::uint8_t flag) {
  line.PutWidth<3>(YesNoText(flag));
}

// Line I of the report after its first. Each line is made at compile time
// from its row, so the report runs as straight code: places, labels and
// widths are constants.
template <std::size_t I>
[[gnu::always_inline]] inline void PutReportLine(LineWriter& line, const ForumRecord& record) {
  constexpr ReportLine kLine = kReportLines[I];
  if constexpr (!kLine.shows_field) {
    line.Put(kLine.heading);
  } else {
    constexpr FieldDescription kField = *kLine.field;
    line.Put(kLabels[I]);
    const std::uint8_t byte = record.Byte(kField.place);
    if constexpr (kField.kind == FieldKind::kText) {
      line.Put(record.Text(kField.place));
    } else if constexpr (kField.kind == FieldKind::kFlag) {
      PutFlag(line, byte);
    } else if constexpr (kField.kind == FieldKind::kCount) {
      line.PutInt(byte, kCountWidth);
    } else {
      constexpr const auto& kTexts = kValueTexts<*kField.values>;
      line.Put(kTexts[std::min<std::size_t>(byte, kTexts.size() - 1)]);
    }
  }
  line.EndLine();
}

template <std::size_t I>
[[gnu::always_inline]] inline void PutRowColumn(LineWriter& line, const ForumRecord& record) {
  constexpr RowColumn kColumn = kRowColumns[I];
  constexpr FieldPlace kPlace = kColumn.field->place;
  line.Put(kColumn.before);
  if constexpr (kColumn.shape == Shape::kPadded) {
    line.PutPadded(record.Text(kPlace), ' ', kColumn.width);
  } else if constexpr (kColumn.shape == Shape::kWhole) {
    line.Put(record.Text(kPlace));
  } else if constexpr (kColumn.shape == Shape::kFitted) {
    line.PutFitted(record.Text(kPlace), kColumn.width);
  } else {
    PutFlag(line, record.Byte(kPlace));
  }
}

template <std::size_t... I>
[[gnu::always_inline]] inline void PutRowColumns(LineWriter& line, const ForumRecord& record,
                                                 std::index_sequence<I...>) {
  (PutRowColumn<I>(line, record), ...);
}

template <std::size_t... I>
[[gnu::always_inline]] inline void PutReportLines(LineWriter& line, const ForumRecord& record,
                                                  std::index_sequence<I...>) {
  (PutReportLine<I>(line, record), ...);
}

void WriteLine(Output& out, std::string_view line) {
  out.Write(line);
  out.EndLine();
}

}  // namespace

void ListingHeader(Output& out, bool condensed) {
  out.EndLine();
  if (condensed) {
    WriteLine(out, "Condensed listing");
    out.EndLine();
    WriteLine(out, "  # Forum name           Srv:GO Word    Inc Path       User Name");
    WriteLine(out,
              "--- -------------------- -------------- --- ---------- ------------------------");
  } else {
    WriteLine(out, "Full listing");
    out.EndLine();
  }
}

void CondensedRow(Output& out, const ForumRecord& record, RecordNumber number) {
  LineWriter line(out, kMaxRowBytes);
  line.PutInt(static_cast<std::int64_t>(number), kRowNumberWidth);
  PutRowColumns(line, record, std::make_index_sequence<std::size(kRowColumns)>());
  line.EndLine();
  line.Commit();
}

void FullReport(Output& out, const ForumRecord& record, RecordNumber number) {
  LineWriter line(out, kMaxReportBytes);
  line.PutInt(static_cast<std::int64_t>(number), 1);
  line.Put(' ');
  line.Put(record.ForumName());
  line.EndLine();
  PutReportLines(line, record, std::make_index_sequence<std::size(kReportLines)>());
  line.Commit();
}

}  // namespace vintrell
