// What each column of an export writes, worked out once from kFields and
// the export's choices: the Record number, the Source, a field's value by
// its kind, or Raw. Every format walks this one plan with WriteValues and
// says only how it writes each kind of value.
#ifndef VINTRELL_EXPORT_COLUMNS_VALUE_PLAN_H_
#define VINTRELL_EXPORT_COLUMNS_VALUE_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "export/columns/export_columns.h"
#include "forumfile/forum_record.h"
#include "text/code_page.h"

namespace vintrell {

// The name of an enumerated byte's code, or "Unknown" for a code its table
// has no name for. The view lives as long as the program.
constexpr std::string_view EnumeratedName(const record_layout::ValueTable& table,
                                          std::uint8_t code) {
  return code < table.names.size() ? table.names[code] : "Unknown";
}

enum class ValueKind : std::uint8_t { kRecord, kSource, kRaw, kText, kFlag, kCount, kEnumerated };

struct PlannedColumn {
  ValueKind kind = ValueKind::kRecord;
  FieldPlace place{};                                 // a field's
  const record_layout::ValueTable* values = nullptr;  // kEnumerated
  std::string_view key;                               // the column's name, or heading
  std::string_view code_key;  // kEnumerated: the name of the code's column beside it
};

struct ValuePlan {
  std::vector<PlannedColumn> columns;
  CodePage page = CodePage::kCp437;  // the record's texts'
};

ValuePlan MakeValuePlan(const ColumnList& columns, NameStyle names, CodePage page);

// Hands `format` the record's values in the plan's order, each after
// Lead(i) with its column's index: Number(i, n), Text(i, bytes, page),
// Flag(i, on), Count(i, byte), Enumerated(i, name, code), Raw(i, record
// bytes). The Source is a text already in UTF-8, as given.
template <typename Format>
void WriteValues(const ValuePlan& plan, const ForumRecord& record, std::uint64_t number,
                 std::string_view source, Format& format) {
  const std::span<const unsigned char, kRecordSize> bytes = record.bytes();
  for (std::size_t i = 0; i < plan.columns.size(); ++i) {
    const PlannedColumn& column = plan.columns[i];
    const std::uint8_t byte = bytes[column.place.offset];
    format.Lead(i);
    switch (column.kind) {
      case ValueKind::kRecord:
        format.Number(i, number);
        break;
      case ValueKind::kSource:
        format.Text(i, source, CodePage::kUtf8);
        break;
      case ValueKind::kRaw:
        format.Raw(i, bytes);
        break;
      case ValueKind::kText:
        format.Text(i, RecordText(bytes, column.place), plan.page);
        break;
      case ValueKind::kFlag:
        format.Flag(i, byte != 0);
        break;
      case ValueKind::kCount:
        format.Count(i, byte);
        break;
      case ValueKind::kEnumerated:
        format.Enumerated(i, EnumeratedName(*column.values, byte), byte);
        break;
    }
  }
}

// Calls `visit(key, kind, is_code)` for each column a table has: an
// enumerated field's text, then its code.
template <typename Visit>
void ForEachTableColumn(const ValuePlan& plan, Visit visit) {
  for (const PlannedColumn& column : plan.columns) {
    visit(column.key, column.kind, false);
    if (column.kind == ValueKind::kEnumerated) visit(column.code_key, column.kind, true);
  }
}

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COLUMNS_VALUE_PLAN_H_
