// The table an SQL export fills, as each database is told of it: its CREATE
// TABLE and its column list, both from the style's columns and so from
// kFields.
//
// Record is the INTEGER PRIMARY KEY; counts and enumerated codes are
// INTEGER; texts, enumerated texts included, are TEXT; every column is NOT
// NULL. Flags and Raw differ by database: INTEGER 0 or 1 and TEXT of hex
// digits in the portable SQL, BOOLEAN and bytea in PostgreSQL's, INTEGER
// and BLOB in an SQLite file. MariaDB's and MySQL's table is InnoDB in
// utf8mb4 with exact (binary) comparison whatever the database's defaults,
// and Source, which a key cannot take as TEXT, is a VARCHAR.
#ifndef VINTRELL_EXPORT_FORMATS_SQL_SCHEMA_H_
#define VINTRELL_EXPORT_FORMATS_SQL_SCHEMA_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "export/formats/record_style.h"

namespace vintrell {

enum class SqlTypes : std::uint8_t { kPortable, kPostgres, kSqlite, kMysql };

// `name` double-quoted. REQUIRES: it holds no double quote (our own names
// and checked table names never do).
std::string QuotedIdentifier(std::string_view name);

// CREATE TABLE "table" (...); with no line end after the semicolon.
// REQUIRES: TableNameProblem(table) is empty.
std::string CreateTableStatement(const RecordStyle& style, std::string_view table, SqlTypes types);

// The quoted column names in the order values are written, comma-separated.
std::string ColumnNameList(const RecordStyle& style);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SQL_SCHEMA_H_
