// CSV as the exporter writes it, as rows: a header row of column names in
// either --names style, then a row a record. The delimiter is the byte
// that ends the header's first name; a field may be quoted (RFC 4180,
// quotes doubled inside); lines end with CR LF or LF. Empty lines are
// passed over: the exporter writes a row of one empty text as "". An empty
// cell of a column that is not a text gives no value.
#ifndef VINTRELL_IMPORT_CSV_ROWS_H_
#define VINTRELL_IMPORT_CSV_ROWS_H_

#include <array>
#include <string>
#include <vector>

#include "import/row_reader.h"
#include "import/text_input.h"

namespace vintrell {

class CsvRows : public RowReader {
 public:
  explicit CsvRows(TextInput& input) : input_(input) {}

  // Reads the header row; returns the reason it is unusable (no header,
  // a column named twice), or empty. Names no column has are kept for
  // unknown_names().
  std::string ReadHeader();
  const std::vector<std::string>& unknown_names() const { return unknown_; }

  RowStatus Next(ImportRow& row, std::string& problem) override;
  int read_error() const override { return input_.error(); }

 private:
  enum class FieldEnd : std::uint8_t { kDelimiter, kLine, kInput, kBroken };
  // Reads one field into `text`; `detect` takes the delimiter from the
  // first byte that cannot be part of a name.
  FieldEnd ReadField(std::string& text, bool detect);
  FieldEnd EndAfter(int c);
  void SetDelimiter(char delimiter);

  TextInput& input_;
  char delimiter_ = ',';
  // The bytes that end an unquoted field: the delimiter, CR and LF.
  std::array<bool, 256> ends_ = [] {
    std::array<bool, 256> ends{};
    ends[','] = ends['\n'] = ends['\r'] = true;
    return ends;
  }();
  std::vector<std::optional<ColumnSlot>> slots_;  // by position; none: unknown
  std::vector<std::string> unknown_;
  std::string field_;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_CSV_ROWS_H_
