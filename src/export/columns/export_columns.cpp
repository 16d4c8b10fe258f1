#include "export/columns/export_columns.h"

#include <vector>

#include "text/suggestion.h"
#include "text/text_helpers.h"

namespace vintrell {

bool ColumnList::Has(ColumnId id) const {
  for (const ColumnId present : view()) {
    if (present == id) return true;
  }
  return false;
}

void ColumnList::Add(ColumnId id) { ids[count++] = id; }

std::string_view ColumnName(ColumnId id) {
  if (id == kRecordColumn) return "Record";
  if (id == kRawColumn) return "Raw";
  if (id == kSourceColumn) return "Source";
  return ColumnField(id).name;
}

const record_layout::FieldDescription& ColumnField(ColumnId id) {
  return record_layout::kFields[id - 1];
}

ColumnList DefaultColumns(bool raw, bool source) {
  ColumnList columns;
  if (source) columns.Add(kSourceColumn);
  for (ColumnId id = 0; id < kRawColumn; ++id) columns.Add(id);
  if (raw) columns.Add(kRawColumn);
  return columns;
}

std::string ParseColumnList(std::string_view list, ColumnList& columns) {
  const auto valid_names = [] {
    std::string names;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      if (id != 0) names += ", ";
      names += ColumnName(static_cast<ColumnId>(id));
    }
    return names;
  };
  columns = ColumnList{};
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.empty()) return "empty column name in --columns; valid names: " + valid_names();
    std::size_t found = kColumnCount;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      if (EqualFolded(name, ColumnName(static_cast<ColumnId>(id)))) found = id;
    }
    if (found == kColumnCount) {
      std::vector<std::string_view> names;
      for (std::size_t id = 0; id < kColumnCount; ++id) {
        names.push_back(ColumnName(static_cast<ColumnId>(id)));
      }
      const std::string_view nearest = NearestName(name, names);
      return "unknown column '" + std::string(name) + "'" +
             (nearest.empty() ? "" : " (did you mean " + std::string(nearest) + "?)") +
             "; valid names: " + valid_names();
    }
    const auto id = static_cast<ColumnId>(found);
    if (columns.Has(id)) return "column '" + std::string(ColumnName(id)) + "' given twice";
    columns.Add(id);
    if (comma == std::string_view::npos) return "";
    list.remove_prefix(comma + 1);
  }
}

}  // namespace vintrell
