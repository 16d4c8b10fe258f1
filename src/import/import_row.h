// One row of an import as its reader found it: for each column the
// exporter can write, the value given, if any. An enumerated field has two
// columns, its Text under the field's name and its Code beside it
// (MethodCode); a JSON object {"Code":..,"Text":..} fills both.
#ifndef VINTRELL_IMPORT_IMPORT_ROW_H_
#define VINTRELL_IMPORT_IMPORT_ROW_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/columns/export_columns.h"

namespace vintrell {

// Where a value goes: a column's id (export_columns.h), or for an
// enumerated field's Code kCodeSlots + the field's row in kFields.
using ColumnSlot = std::uint8_t;
inline constexpr std::size_t kCodeSlots = kColumnCount;
inline constexpr std::size_t kCellCount = kColumnCount + kFieldCount;

// A value as its format typed it. CSV gives only texts.
struct CellValue {
  // kOther: a JSON array or object where a value should be.
  enum class Kind : std::uint8_t { kNone, kNull, kText, kNumber, kBool, kBlob, kOther };
  Kind kind = Kind::kNone;
  std::string text;   // kText: UTF-8; kNumber: as written; kBlob: the bytes
  bool flag = false;  // kBool
};

struct ImportRow {
  std::array<CellValue, kCellCount> cells;
  std::vector<std::string> unknown;  // names no column has, as given

  // Empties every cell, keeping their capacity for the next row.
  void Clear();
  bool Given(std::size_t slot) const {
    return cells[slot].kind != CellValue::Kind::kNone && cells[slot].kind != CellValue::Kind::kNull;
  }
};

// The slot of the column called `name` in either style of --names
// (ForumName or forum_name, MethodCode or method_code), A to Z folded.
std::optional<ColumnSlot> SlotNamed(std::string_view name);

// The slot of an enumerated field's Code. REQUIRES: `field` is the id of
// an enumerated field's column.
constexpr ColumnSlot CodeSlot(ColumnId field) {
  return static_cast<ColumnSlot>(kCodeSlots + field - 1);
}

// The name messages give a slot: its column's, as the host's labels have
// it.
std::string SlotName(ColumnSlot slot);

// Every name SlotNamed takes in the labelled style, for a message.
std::string ValidColumnNames();

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_IMPORT_ROW_H_
