// A table of an SQLite file as rows, in the order of its rowid (the
// exporter's Record): its columns' names in either --names style; Raw as
// the BLOB the exporter stores, or hex text.
#ifndef VINTRELL_IMPORT_SQLITE_ROWS_H_
#define VINTRELL_IMPORT_SQLITE_ROWS_H_

#include <memory>
#include <string>
#include <vector>

#include "import/row_reader.h"

namespace vintrell {

class SqliteRows : public RowReader {
 public:
  SqliteRows();
  ~SqliteRows() override;

  // Opens the database `host_name` read-only and starts the query of
  // `table`; returns the reason it cannot (no database, no such table), or
  // empty. Names no column has are kept for unknown_names().
  std::string Open(const std::string& host_name, const std::string& table);
  const std::vector<std::string>& unknown_names() const { return unknown_; }

  RowStatus Next(ImportRow& row, std::string& problem) override;
  int read_error() const override { return 0; }

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::vector<std::optional<ColumnSlot>> slots_;
  std::vector<std::string> unknown_;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_SQLITE_ROWS_H_
