/*
 * Builds the CREATE TABLE text and the quoted column list from one walk over the style's columns,
 * so that both name the same columns in the same order. The walk turns each column's kind into a
 * type name, taking the few that vary by database from a small table of names. The key is chosen
 * apart from the types, by which columns the rows have and whether they come from several files.
 */
#include "export/formats/sql_schema.h"

#include "export/cli/export_options.h"

namespace vintrell {
namespace {

struct TypeNames {
  std::string_view flag;
  std::string_view raw;
  std::string_view source;
  std::string_view table_options;  // after the column list
};

// kMaxMysqlSource, spelled as the type needs it.
constexpr std::string_view kMysqlSourceType = "VARCHAR(760)";
// Stops the build when the limit changes and the number spelled in the type does not.
static_assert(kMaxMysqlSource == 760);

constexpr TypeNames TypesOf(SqlTypes types) {
  switch (types) {
    case SqlTypes::kPortable:
      return {"INTEGER", "TEXT", "TEXT", ""};
    case SqlTypes::kPostgres:
      return {"BOOLEAN", "bytea", "TEXT", ""};
    case SqlTypes::kSqlite:
      return {"INTEGER", "BLOB", "TEXT", ""};
    case SqlTypes::kMysql:
      return {"INTEGER", "TEXT", kMysqlSourceType,
              " ENGINE=InnoDB CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"};
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn of one left out.
  return {"INTEGER", "TEXT", "TEXT", ""};
}

// Calls `visit(name, type)` for each value's column, in order.
template <typename Visit>
void ForEachValueColumn(const RecordStyle& style, SqlTypes types, Visit visit) {
  const TypeNames names = TypesOf(types);
  ForEachTableColumn(PlanOf(style), [&](std::string_view key, ValueKind kind, bool is_code) {
    // A kind without a case here would get no visit, and its column would be missing from both the
    // table and the list.
    switch (kind) {
      case ValueKind::kRecord:
      case ValueKind::kCount:
        visit(key, "INTEGER");
        break;
      case ValueKind::kRaw:
        visit(key, names.raw);
        break;
      case ValueKind::kSource:
        visit(key, names.source);
        break;
      case ValueKind::kText:
        visit(key, "TEXT");
        break;
      case ValueKind::kFlag:
        visit(key, names.flag);
        break;
      case ValueKind::kEnumerated:
        visit(key, is_code ? "INTEGER" : "TEXT");
        break;
    }
  });
}

}  // namespace

std::string QuotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  quoted += name;
  quoted += '"';
  return quoted;
}

std::string CreateTableStatement(const RecordStyle& style, std::string_view table, SqlTypes types) {
  std::string sql = "CREATE TABLE " + QuotedIdentifier(table) + " (\n";
  // A record is known by its number in its file: with the file too when
  // the rows have it; rows of several files without it have no key.
  const bool by_source = style.columns.Has(kSourceColumn) && style.columns.Has(kRecordColumn);
  // One file without Source puts the key on Record's own line; Source and Record together make a
  // two-column key after the last column; several files without Source get none.
  const bool by_record = !by_source && !style.several_files;
  bool first = true;
  ForEachValueColumn(style, types, [&](std::string_view name, std::string_view type) {
    // The separator goes before each column but the first, so none is left hanging when no key
    // clause follows.
    sql += first ? "  " : ",\n  ";
    first = false;
    sql += QuotedIdentifier(name);
    sql += ' ';
    sql += type;
    sql += " NOT NULL";
    if (name == ColumnKey(kRecordColumn, style.names) && by_record) sql += " PRIMARY KEY";
  });
  if (by_source) {
    sql += ",\n  PRIMARY KEY (" + QuotedIdentifier(ColumnKey(kSourceColumn, style.names)) + ", " +
           QuotedIdentifier(ColumnKey(kRecordColumn, style.names)) + ")";
  }
  sql += "\n)";
  sql += TypesOf(types).table_options;
  sql += ';';
  return sql;
}

std::string ColumnNameList(const RecordStyle& style) {
  std::string list;
  // The types are ignored here, so any SqlTypes value would give the same list.
  ForEachValueColumn(style, SqlTypes::kPortable, [&](std::string_view name, std::string_view) {
    if (!list.empty()) list += ',';
    list += QuotedIdentifier(name);
  });
  return list;
}

}  // namespace vintrell
