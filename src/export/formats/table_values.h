// A record's values as a library takes them, an SQLite row's or a sheet's
// cells: one a table column, so an enumerated field gives its text, then
// its code. Texts are UTF-8, decoded from the file's code page.
#ifndef VINTRELL_EXPORT_FORMATS_TABLE_VALUES_H_
#define VINTRELL_EXPORT_FORMATS_TABLE_VALUES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/columns/value_plan.h"

namespace vintrell {

struct TableValue {
  enum class Type : std::uint8_t { kNumber, kFlag, kText, kBytes };
  Type type = Type::kNumber;
  std::int64_t number = 0;  // kNumber; kFlag's 0 or 1
  std::string_view text;    // kText's UTF-8; kBytes': the record's 640
};

class TableValues {
 public:
  // With `nul_symbol`, a NUL in a text is U+2400, for a library that cannot
  // keep one; without, it stays a NUL. The plan must outlive this.
  TableValues(const ValuePlan& plan, bool nul_symbol);

  // The record's values; the views live until the next call, or the
  // record's own bytes do.
  std::span<const TableValue> Of(const ForumRecord& record, std::uint64_t number,
                                 std::string_view source);

  // Whether a text of the last record held a NUL.
  bool held_nul() const { return held_nul_; }

  // For WriteValues.
  void Lead(std::size_t) {}
  void Number(std::size_t, std::uint64_t number);
  void Text(std::size_t, std::string_view text, CodePage page);
  void Flag(std::size_t, bool on);
  void Count(std::size_t, std::uint8_t count);
  void Enumerated(std::size_t, std::string_view name, std::uint8_t code);
  void Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes);

 private:
  const ValuePlan& plan_;
  const bool nul_symbol_;
  std::vector<TableValue> values_;
  // Each value's decoded UTF-8, one a table column made at the start: the
  // views of a record's values stay where they are.
  std::vector<std::string> texts_;
  bool held_nul_ = false;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_TABLE_VALUES_H_
