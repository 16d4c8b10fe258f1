/*
 * Answers what a column is called in either name style from tables built out of ColumnName on the
 * first lookup and only read afterwards. ColumnKey and CodeColumnKey index them by style, then by
 * id, and return views into the stored strings.
 */
#include "export/columns/column_names.h"

#include <array>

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
  // Allocated once and never deleted, so the views handed out stay valid even while other statics
  // are destroyed at exit.
  static const NameTables* const tables = [] {
    auto* made = new NameTables;
    for (std::size_t id = 0; id < kColumnCount; ++id) {
      const auto column = static_cast<ColumnId>(id);
      const std::string name(ColumnName(column));
      made->keys[0][id] = name;
      made->keys[1][id] = SnakeName(name);
      made->code_keys[0][id] = name + "Code";
      made->code_keys[1][id] = SnakeName(name + "Code");
    }
    return made;
  }();
  return *tables;
}

}  // namespace

std::string SnakeName(std::string_view name) {
  std::string snake;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsCapital(c)) {
      // The test reads the original name, not the output, so a run of capitals stays together:
      // "ABc" gives "abc".
      if (i > 0 && IsSmallOrDigit(name[i - 1])) snake += '_';
      snake += static_cast<char>(c - 'A' + 'a');
    } else {
      snake += c;
    }
  }
  return snake;
}

std::string_view ColumnKey(ColumnId id, NameStyle names) {
  return Tables().keys[names == NameStyle::kSnake][id];
}

std::string_view CodeColumnKey(ColumnId id, NameStyle names) {
  return Tables().code_keys[names == NameStyle::kSnake][id];
}

}  // namespace vintrell
