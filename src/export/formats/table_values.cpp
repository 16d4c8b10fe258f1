/*
 * Turns one record into a row of typed cells. Of empties the last row, then WriteValues calls back
 * into the methods here, which append cells in table order. Decoded texts land in strings kept
 * from record to record, and the cells only view them.
 */
#include "export/formats/table_values.h"

#include "text/text_escapes.h"

namespace vintrell {

TableValues::TableValues(const ValuePlan& plan, bool nul_symbol)
    : plan_(plan), nul_symbol_(nul_symbol) {
  ForEachTableColumn(plan, [&](std::string_view, ValueKind, bool) { texts_.emplace_back(); });
}

std::span<const TableValue> TableValues::Of(const ForumRecord& record, std::uint64_t number,
                                            std::string_view source) {
  values_.clear();
  held_nul_ = false;
  WriteValues(plan_, record, number, source, *this);
  return values_;
}

void TableValues::Number(std::size_t, std::uint64_t number) {
  values_.push_back({TableValue::Type::kNumber, static_cast<std::int64_t>(number), {}});
}

void TableValues::Text(std::size_t, std::string_view text, CodePage page) {
  // With the symbol off, "a", NUL, "b" stays plain and the cell views the caller's bytes; with it
  // on, the text is decoded into a string of its own.
  bool plain = true;  // ASCII, and no NUL to replace: the bytes are their UTF-8
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    held_nul_ = held_nul_ || byte == 0;
    plain = plain && byte < 0x80 && (byte != 0 || !nul_symbol_);
  }
  if (!plain) {
    // An enumerated field fills two cells, so the count of cells so far, not the field's index,
    // picks the string.
    std::string& decoded = texts_[values_.size()];
    decoded.clear();
    for (const char c : text) {
      decoded += c == '\0' && nul_symbol_ ? kSqlNul : Utf8Of(page, static_cast<unsigned char>(c));
    }
    text = decoded;
  }
  values_.push_back({TableValue::Type::kText, 0, text});
}

void TableValues::Flag(std::size_t, bool on) {
  values_.push_back({TableValue::Type::kFlag, on ? 1 : 0, {}});
}

void TableValues::Count(std::size_t i, std::uint8_t count) { Number(i, count); }

void TableValues::Enumerated(std::size_t i, std::string_view name, std::uint8_t code) {
  values_.push_back({TableValue::Type::kText, 0, name});
  // The code takes the very next cell, since Number ignores the index and appends.
  Number(i, code);
}

void TableValues::Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes) {
  values_.push_back(
      {TableValue::Type::kBytes, 0, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}});
}

}  // namespace vintrell
