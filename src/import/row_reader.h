// What every import format's reader gives: its rows one at a time, in the
// order of the input.
#ifndef VINTRELL_IMPORT_ROW_READER_H_
#define VINTRELL_IMPORT_ROW_READER_H_

#include <string>

#include "import/import_row.h"

namespace vintrell {

enum class RowStatus : std::uint8_t {
  kRow,     // `row` holds the next row
  kBadRow,  // the next row is malformed (`problem` says how); the rest can be read
  kBroken,  // the input is malformed at this row (`problem`); nothing more can be read
  kEnd,
};

class RowReader {
 public:
  virtual ~RowReader() = default;
  // Reads the next row. `problem` is set for kBadRow and kBroken.
  virtual RowStatus Next(ImportRow& row, std::string& problem) = 0;
  // The DOS code of a failed read of the input, or 0: a reader that meets
  // one ends as if at the end.
  virtual int read_error() const = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_ROW_READER_H_
