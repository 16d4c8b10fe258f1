// How an export writes its records, made once for it and shared by every
// format: the columns and their names, the file's code page, the CSV
// dialect, and the Source of the FILE being read.
#ifndef VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_
#define VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "export/columns/export_columns.h"
#include "export/columns/value_plan.h"
#include "text/code_page.h"
#include "text/text_escapes.h"

namespace vintrell {

struct RecordStyle {
  ColumnList columns = DefaultColumns(false);
  CodePage page = CodePage::kCp437;
  CsvDialect csv = MakeCsvDialect(',', false);
  NameStyle names = NameStyle::kAsLabelled;
  // The Source column's value: the FILE being exported, as given, in UTF-8
  // (HostNameUtf8), which every format writes as it is. Set for each FILE,
  // and read by the writers at each record; at most kMaxSourceSize bytes.
  std::string_view source;
  // Whether the export reads several FILEs, each numbering its records
  // from 1: then Record alone is no key.
  bool several_files = false;
};

inline ValuePlan PlanOf(const RecordStyle& style) {
  return MakeValuePlan(style.columns, style.names, style.page);
}

// The fixed step in which the JSON and CSV writers read and write a text
// of `column` (PutJsonStep, PutCsvStep): 32 bytes for a short field, else
// 64 where `long_fields` allows, if the step can be read within the
// record; 0 for none, a Source among them. Most texts take one branch-free
// copy so, which pays at a million records.
constexpr std::size_t TextStep(const PlannedColumn& column, bool long_fields) {
  if (column.kind != ValueKind::kText) return 0;
  const std::size_t first = column.place.offset + 1;
  const std::size_t capacity = column.place.size - 1;
  if (capacity <= 32 && first + 32 <= kRecordSize) return 32;
  if ((capacity <= 64 || long_fields) && first + 64 <= kRecordSize) return 64;
  return 0;
}

// Calls `put` with the step of TextStep as a constant: each format's step
// code is a template of it, and 0 its code for any text.
template <typename PutInStep>
[[gnu::always_inline]] inline char* PutTextInStep(std::size_t step, PutInStep put) {
  if (step == 32) return put(std::integral_constant<std::size_t, 32>{});
  if (step == 64) return put(std::integral_constant<std::size_t, 64>{});
  return put(std::integral_constant<std::size_t, 0>{});
}

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_
