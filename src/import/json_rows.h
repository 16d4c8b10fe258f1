// JSON Lines (one object a line) and JSON (an array of objects) as rows:
// an object's members are its columns, an enumerated field's
// {"Code":..,"Text":..} object fills its two. Any JSON the standard allows
// is read, whatever its spacing; only the row objects' values are used. A
// malformed line of JSON Lines is a bad row, and the next line is read; a
// malformed JSON array ends the reading.
#ifndef VINTRELL_IMPORT_JSON_ROWS_H_
#define VINTRELL_IMPORT_JSON_ROWS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/row_reader.h"
#include "import/text_input.h"

namespace vintrell {

class JsonRows : public RowReader {
 public:
  // `array`: the input is one JSON array of the rows, else JSON Lines.
  JsonRows(TextInput& input, bool array) : input_(input), array_(array) {}

  RowStatus Next(ImportRow& row, std::string& problem) override;
  int read_error() const override { return input_.error(); }

 private:
  // Each returns false with problem_ set.
  bool Fail(std::string what);
  void SkipSpace();
  bool Expect(char c);
  bool ReadString(std::string& text);
  bool ReadNumber(std::string& text);
  bool ReadWord(std::string_view word);
  bool ReadValue(CellValue& value, std::size_t depth);
  bool SkipValue(std::size_t depth);
  bool ReadMembers(ImportRow& row, std::optional<ColumnSlot> outer, std::size_t depth);
  bool ReadMember(ImportRow& row, std::optional<ColumnSlot> outer, std::size_t depth);
  std::optional<ColumnSlot> SlotOfKey();
  bool AfterRow();

  TextInput& input_;
  bool array_;
  bool started_ = false;
  bool ended_ = false;
  std::string problem_;
  std::string key_;
  CellValue scratch_;
  // The keys of the rows so far by their place in the object, with their
  // slots: rows that name their columns alike look each name up once.
  std::vector<std::pair<std::string, std::optional<ColumnSlot>>> keys_;
  std::size_t member_ = 0;  // of the row's object
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_JSON_ROWS_H_
