/*
 * Works out once, for each chosen column in list order, its key and the kind of value to write,
 * with the place and named values of a field. Record, Source and Raw have no field behind them, so
 * they are told apart by id before ColumnField is asked.
 */
#include "export/columns/value_plan.h"

namespace vintrell {
namespace {

// What a field of each FieldKind writes, in FieldKind's order.
constexpr ValueKind kFieldValueKinds[] = {ValueKind::kText, ValueKind::kFlag, ValueKind::kCount,
                                          ValueKind::kEnumerated};

}  // namespace

ValuePlan MakeValuePlan(const ColumnList& columns, NameStyle names, CodePage page) {
  ValuePlan plan;
  plan.page = page;
  for (const ColumnId id : columns.view()) {
    PlannedColumn& column = plan.columns.emplace_back();
    column.key = ColumnKey(id, names);
    if (id == kRecordColumn) {
      column.kind = ValueKind::kRecord;
    } else if (id == kSourceColumn) {
      column.kind = ValueKind::kSource;
    } else if (id == kRawColumn) {
      column.kind = ValueKind::kRaw;
    } else {
      const record_layout::FieldDescription& field = ColumnField(id);
      // The field's kind is the index, so a new FieldKind needs its entry at the same position in
      // the array.
      column.kind = kFieldValueKinds[static_cast<std::size_t>(field.kind)];
      column.place = field.place;
      column.values = field.values;
      if (column.kind == ValueKind::kEnumerated) column.code_key = CodeColumnKey(id, names);
    }
  }
  return plan;
}

}  // namespace vintrell
