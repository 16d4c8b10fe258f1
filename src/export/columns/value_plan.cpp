#include "export/columns/value_plan.h"

namespace vintrell {

ValuePlan MakeValuePlan(const ColumnList& columns, NameStyle names, CodePage page) {
  using record_layout::FieldKind;
  ValuePlan plan;
  plan.page = page;
  for (const ColumnId id : columns.view()) {
    PlannedColumn column;
    column.key = ColumnKey(id, names);
    if (id == kRecordColumn) {
      column.kind = ValueKind::kRecord;
    } else if (id == kSourceColumn) {
      column.kind = ValueKind::kSource;
    } else if (id == kRawColumn) {
      column.kind = ValueKind::kRaw;
    } else {
      const record_layout::FieldDescription& field = ColumnField(id);
      column.place = field.place;
      column.values = field.values;
      switch (field.kind) {
        case FieldKind::kText:
          column.kind = ValueKind::kText;
          break;
        case FieldKind::kFlag:
          column.kind = ValueKind::kFlag;
          break;
        case FieldKind::kCount:
          column.kind = ValueKind::kCount;
          break;
        case FieldKind::kEnumerated:
          column.kind = ValueKind::kEnumerated;
          column.code_key = CodeColumnKey(id, names);
          break;
      }
    }
    plan.columns.push_back(column);
  }
  return plan;
}

}  // namespace vintrell
