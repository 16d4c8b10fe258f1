/*
 * Reads a table of an SQLite file through one prepared query. Open must succeed first: it prepares
 * the SELECT and matches the result columns to slots. Next then steps the query and copies a row's
 * values into the cells those slots name. Both work on the same handles and on slots_, which is
 * indexed by result column.
 */
#include "import/sqlite_rows.h"

#include <sqlite3.h>

#include "export/formats/sql_document.h"

namespace vintrell {

// The query is finalized first, as sqlite3_close refuses a connection that still has a statement.
// Both calls accept null, so a failed Open is released here too.
struct SqliteRows::Handles {
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  ~Handles() {
    sqlite3_finalize(query);
    sqlite3_close(db);
  }
};

SqliteRows::SqliteRows() : handles_(std::make_unique<Handles>()) {}
SqliteRows::~SqliteRows() = default;

std::string SqliteRows::Open(const std::string& host_name, const std::string& table) {
  if (sqlite3_open_v2(host_name.c_str(), &handles_->db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    return sqlite3_errmsg(handles_->db);
  }
  const std::string select = "SELECT * FROM " + QuotedIdentifier(table) + " ORDER BY rowid;";
  if (sqlite3_prepare_v2(handles_->db, select.c_str(), static_cast<int>(select.size()),
                         &handles_->query, nullptr) != SQLITE_OK) {
    std::string reason = sqlite3_errmsg(handles_->db);
    if (reason.starts_with("no such table")) return "no table '" + table + "' (--table names it)";
    return reason;
  }
  const int columns = sqlite3_column_count(handles_->query);
  for (int i = 0; i < columns; ++i) {
    const std::string name = sqlite3_column_name(handles_->query, i);
    const std::optional<ColumnSlot> slot = SlotNamed(name);
    // An unknown column still gets an empty slot below, so that slots_[i] stays result column i.
    if (!slot) unknown_.push_back(name);
    // Slots are compared, not names, so two spellings of one column count as a repeat; unknown
    // columns are left out.
    for (const std::optional<ColumnSlot>& earlier : slots_) {
      if (slot && earlier == slot) return "column '" + name + "' given twice";
    }
    slots_.push_back(slot);
  }
  return "";
}

RowStatus SqliteRows::Next(ImportRow& row, std::string& problem) {
  row.Clear();
  sqlite3_stmt* const query = handles_->query;
  const int stepped = sqlite3_step(query);
  if (stepped == SQLITE_DONE) return RowStatus::kEnd;
  if (stepped != SQLITE_ROW) {
    problem = sqlite3_errmsg(handles_->db);
    return RowStatus::kBroken;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) continue;
    CellValue& cell = row.cells[*slots_[i]];
    const int at = static_cast<int>(i);
    // Asked before the value is fetched: fetching a number as text converts it, and its type is
    // undefined afterwards.
    const int type = sqlite3_column_type(query, at);
    if (type == SQLITE_NULL) {
      cell.kind = CellValue::Kind::kNull;
      continue;
    }
    cell.kind = type == SQLITE_BLOB   ? CellValue::Kind::kBlob
                : type == SQLITE_TEXT ? CellValue::Kind::kText
                                      : CellValue::Kind::kNumber;
    // The bytes as stored; for a number its digits.
    const void* bytes =
        type == SQLITE_BLOB ? sqlite3_column_blob(query, at) : sqlite3_column_text(query, at);
    // Must follow the fetch above: for a number it then counts the converted digits, 3 for 255.
    const int size = sqlite3_column_bytes(query, at);
    // A BLOB of no bytes comes back as null; its cell keeps kind kBlob with empty text.
    if (bytes == nullptr) {
      cell.text.clear();
    } else {
      cell.text.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    }
  }
  return RowStatus::kRow;
}

}  // namespace vintrell
