// What an export calls its columns: the names of kFields as the host
// program's labels have them (ForumName, PurgeByCode), or with --names snake
// the same in lower case with underscores (forum_name, purge_by_code), which
// PostgreSQL takes unquoted.
#ifndef VINTRELL_EXPORT_COLUMNS_COLUMN_NAMES_H_
#define VINTRELL_EXPORT_COLUMNS_COLUMN_NAMES_H_

#include <string>
#include <string_view>

#include "export/columns/export_columns.h"

namespace vintrell {

enum class NameStyle : std::uint8_t { kAsLabelled, kSnake };

// `name` in snake case: an underscore before each capital that follows a
// small letter or a digit, then every capital made small.
std::string SnakeName(std::string_view name);

// The column's key or heading. The view lives as long as the program.
std::string_view ColumnKey(ColumnId id, NameStyle names);

// The name of the column beside an enumerated field that holds its code
// (MethodCode, method_code). REQUIRES: the column is an enumerated field.
std::string_view CodeColumnKey(ColumnId id, NameStyle names);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COLUMNS_COLUMN_NAMES_H_
