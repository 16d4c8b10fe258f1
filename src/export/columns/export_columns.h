// The columns an export can have, in their default order: Record (the
// number counting through the file), every field of record_layout::kFields,
// and Raw (the whole record as hex, only when asked for). --columns picks
// and orders them by name.
//
// An export calls them by the names of kFields as the host program's labels
// have them (ForumName, PurgeByCode), or with --names snake the same in
// lower case with underscores (forum_name, purge_by_code), which PostgreSQL
// takes unquoted.
#ifndef VINTRELL_EXPORT_COLUMNS_EXPORT_COLUMNS_H_
#define VINTRELL_EXPORT_COLUMNS_EXPORT_COLUMNS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"

namespace vintrell {

inline constexpr std::size_t kFieldCount = std::size(record_layout::kFields);

// A column's id: Record, then field i of kFields as i + 1, then Raw, then
// Source (the FILE a record comes from, as given; first by default when an
// export has several).
using ColumnId = std::uint8_t;
inline constexpr ColumnId kRecordColumn = 0;
inline constexpr ColumnId kRawColumn = kFieldCount + 1;
inline constexpr ColumnId kSourceColumn = kFieldCount + 2;
inline constexpr std::size_t kColumnCount = kFieldCount + 3;

// The longest Source a column takes, in bytes: what every writer's bound
// holds.
inline constexpr std::size_t kMaxSourceSize = 4096;

// Whether the column shows a field of the record.
constexpr bool IsFieldColumn(std::size_t id) {
  return id != kRecordColumn && id != kRawColumn && id != kSourceColumn;
}

// The columns of one export, each at most once, in the order written.
struct ColumnList {
  std::array<ColumnId, kColumnCount> ids{};
  std::size_t count = 0;

  std::span<const ColumnId> view() const { return {ids.data(), count}; }
  bool Has(ColumnId id) const;
  void Add(ColumnId id);  // REQUIRES: !Has(id)

  bool operator==(const ColumnList&) const = default;
};

std::string_view ColumnName(ColumnId id);

// The field a field column shows. REQUIRES: id is neither Record nor Raw.
const record_layout::FieldDescription& ColumnField(ColumnId id);

// Record and every field; Raw too when `raw`; Source first when `source`.
ColumnList DefaultColumns(bool raw, bool source = false);

enum class NameStyle : std::uint8_t { kAsLabelled, kSnake };

// `name` in snake case: an underscore before each capital that follows a
// small letter or a digit, then every capital made small.
std::string SnakeName(std::string_view name);

// The column's key or heading. The view lives as long as the program.
std::string_view ColumnKey(ColumnId id, NameStyle names);

// The name of the column beside an enumerated field that holds its code
// (MethodCode, method_code). REQUIRES: the column is an enumerated field.
std::string_view CodeColumnKey(ColumnId id, NameStyle names);

// Reads a comma list of column names, A to Z folded, into `columns`.
// Returns the reason it is not usable (an unknown, repeated or empty name,
// with the valid names), or empty.
std::string ParseColumnList(std::string_view list, ColumnList& columns);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COLUMNS_EXPORT_COLUMNS_H_
