/*
 * Maps column ids to names and fields, and builds the column list of an export, either by default
 * or from a typed list. Ids are positions: ParseColumnList gathers the names in id order and turns
 * the place of a match back into an id. The keys in both styles come from tables filled on the
 * first lookup and only read afterwards.
 */
#include "export/columns/export_columns.h"

#include <algorithm>
#include <vector>

#include "text/suggestion.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSmallOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Every column's names, made once from kFields: [style][id] and the code
// columns beside them.
struct NameTables {
  std::array<std::array<std::string, kColumnCount>, 2> keys;
  std::array<std::array<std::string, kColumnCount>, 2> code_keys;
};

const NameTables& Tables() {
  // Never deleted, as ColumnKey and CodeColumnKey return views into these strings that must hold
  // until the program ends.
  static const NameTables* const tables = [] {
    auto* made = new NameTables;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      const std::string name(ColumnName(static_cast<ColumnId>(id)));
      made->keys[0][id] = name;
      made->keys[1][id] = SnakeName(name);
      made->code_keys[0][id] = name + "Code";
      // The suffix goes on before the conversion, so its capital brings the underscore: "Method"
      // becomes "MethodCode", then "method_code".
      made->code_keys[1][id] = SnakeName(name + "Code");
    }
    return made;
  }();
  return *tables;
}

}  // namespace

bool ColumnList::Has(ColumnId id) const {
  return std::find(view().begin(), view().end(), id) != view().end();
}

// Checks neither for room nor for a repeat; as the array has one slot per column, adding each id
// at most once cannot overrun it.
void ColumnList::Add(ColumnId id) { ids[count++] = id; }

std::string_view ColumnName(ColumnId id) {
  // The three columns that show no field are answered first, since ColumnField would index outside
  // kFields for them.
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
  // Raw's id directly follows the last field's, so this adds Record and every field and stops
  // short of Raw and Source.
  for (ColumnId id = 0; id < kRawColumn; ++id) columns.Add(id);
  if (raw) columns.Add(kRawColumn);
  return columns;
}

std::string SnakeName(std::string_view name) {
  std::string snake;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsCapital(c)) {
      if (i > 0 && IsSmallOrDigit(name[i - 1])) snake += '_';
      snake += static_cast<char>(c - 'A' + 'a');
    } else {
      snake += c;
    }
  }
  return snake;
}

std::string_view ColumnKey(ColumnId id, NameStyle names) {
  // The comparison serves as the index: false picks row 0, the names as labelled, and true row 1,
  // the snake names.
  return Tables().keys[names == NameStyle::kSnake][id];
}

std::string_view CodeColumnKey(ColumnId id, NameStyle names) {
  return Tables().code_keys[names == NameStyle::kSnake][id];
}

std::string ParseColumnList(std::string_view list, ColumnList& columns) {
  std::vector<std::string_view> names;
  std::string valid_names = "; valid names: ";
  for (std::size_t id = 0; id < kColumnCount; ++id) {
    names.push_back(ColumnName(static_cast<ColumnId>(id)));
    if (id != 0) valid_names += ", ";
    valid_names += names.back();
  }
  columns = ColumnList{};
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    // Catches an empty list, a doubled comma and a trailing one: after "Record," the rest is empty
    // and the loop comes round once more. On an error the columns already added stay in the list.
    if (name.empty()) return "empty column name in --columns" + valid_names;
    const auto found = std::find_if(names.begin(), names.end(), [&](std::string_view known) {
      return EqualFolded(name, known);
    });
    if (found == names.end()) {
      const std::string_view nearest = NearestName(name, names);
      return "unknown column '" + std::string(name) + "'" +
             (nearest.empty() ? "" : " (did you mean " + std::string(nearest) + "?)") + valid_names;
    }
    // The names were pushed in id order, so the distance from the start is the id.
    const auto id = static_cast<ColumnId>(found - names.begin());
    if (columns.Has(id)) return "column '" + std::string(*found) + "' given twice";
    columns.Add(id);
    if (comma == std::string_view::npos) return "";
    list.remove_prefix(comma + 1);
  }
}

}  // namespace vintrell
