/*
 * Maps column names to cell slots and back. One list, made on first use, holds each column's name
 * in both styles, with a second pair for the Code of an enumerated field; the lookups and the
 * message text draw on it.
 */
#include "import/import_row.h"

#include <unordered_map>

#include "text/text_helpers.h"

namespace vintrell {
namespace {

struct NamedSlot {
  std::string name;
  ColumnSlot slot;
  bool labelled;  // the host's labels' style, not snake
};

// Every column's names in both styles, made once from the exporter's own.
const std::vector<NamedSlot>& Names() {
  // Never freed, as ExactNames keeps views into these strings.
  static const std::vector<NamedSlot>* const names = [] {
    auto* made = new std::vector<NamedSlot>;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      const auto column = static_cast<ColumnId>(id);
      for (const NameStyle style : {NameStyle::kAsLabelled, NameStyle::kSnake}) {
        const bool labelled = style == NameStyle::kAsLabelled;
        made->push_back({std::string(ColumnKey(column, style)), column, labelled});
        // IsFieldColumn comes first because ColumnField is meant for field columns.
        if (IsFieldColumn(id) && record_layout::IsEnumerated(ColumnField(column).kind)) {
          made->push_back({std::string(CodeColumnKey(column, style)), CodeSlot(column), labelled});
        }
      }
    }
    return made;
  }();
  return *names;
}

// The exact names, looked up first: every row of JSON names its columns.
const std::unordered_map<std::string_view, ColumnSlot>& ExactNames() {
  static const auto* const exact = [] {
    auto* made = new std::unordered_map<std::string_view, ColumnSlot>;
    // Where both styles spell a name alike, emplace keeps the first entry; the slot is the same.
    for (const NamedSlot& named : Names()) made->emplace(named.name, named.slot);
    return made;
  }();
  return *exact;
}

}  // namespace

void ImportRow::Clear() {
  // Text and flag keep the last row's values, so look at kind before reading them.
  for (CellValue& cell : cells) cell.kind = CellValue::Kind::kNone;
  unknown.clear();
}

std::optional<ColumnSlot> SlotNamed(std::string_view name) {
  const auto& exact = ExactNames();
  if (const auto found = exact.find(name); found != exact.end()) return found->second;
  // Reached when the case differs, or for a name no column has, which costs a walk of the whole
  // list.
  for (const NamedSlot& named : Names()) {
    if (EqualFolded(named.name, name)) return named.slot;
  }
  return std::nullopt;
}

std::string SlotName(ColumnSlot slot) {
  // Undoes CodeSlot: column 3 has its Code at kCodeSlots + 2, and taking off kCodeSlots and adding
  // 1 gives 3 again.
  if (slot >= kCodeSlots) {
    return std::string(
        CodeColumnKey(static_cast<ColumnId>(slot - kCodeSlots + 1), NameStyle::kAsLabelled));
  }
  return std::string(ColumnName(slot));
}

std::string ValidColumnNames() {
  std::string names;
  for (const NamedSlot& named : Names()) {
    if (!named.labelled) continue;
    if (!names.empty()) names += ", ";
    names += named.name;
  }
  return names;
}

}  // namespace vintrell
