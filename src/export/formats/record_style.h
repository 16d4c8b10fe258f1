// How an export writes its records, made once for it and shared by every
// format: the columns and their names, the file's code page, the CSV
// dialect, and the Source of the FILE being read.
#ifndef VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_
#define VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_

#include <string_view>

#include "export/columns/column_names.h"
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

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_RECORD_STYLE_H_
