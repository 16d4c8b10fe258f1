/*
 * Splits CSV text into fields and files them by column. ReadHeader must run first: its first field
 * settles the delimiter, and its names fill slots_, by which Next places the values of a row. Both
 * take their fields from ReadField, whose FieldEnd tells whether the row goes on, ends or is
 * broken. field_ is the buffer they share, overwritten with each field.
 */
#include "import/csv_rows.h"

#include <array>
#include <cstring>

namespace vintrell {
namespace {

// Whether any of the 8 bytes of `word` is `byte`.
constexpr bool HasByte(std::uint64_t word, char byte) {
  // The XOR turns a matching byte into 0, and taking 1 from it sets its top bit. For a comma, 0x2C
  // ^ 0x2C is 0, 0 - 1 gives 0xFF, and the mask keeps 0x80. `~x` drops bytes whose top bit was set
  // before. A borrow can mark the byte above a match as well, but never without a match, so the
  // yes or no is exact.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

// Bytes from 0x80 up are negative where char is signed; they fall outside the ranges either way.
constexpr bool IsNameByte(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Raw too: an empty Raw is a bad one.
bool IsTextColumn(ColumnSlot slot) {
  if (slot == kRawColumn) return true;
  // ColumnField is asked only about a slot that has passed both tests before it.
  return slot < kCodeSlots && IsFieldColumn(slot) &&
         ColumnField(slot).kind == record_layout::FieldKind::kText;
}

}  // namespace

void CsvRows::SetDelimiter(char delimiter) {
  // The old delimiter is cleared before the new one is set, so setting the same one again leaves
  // it in place.
  ends_[static_cast<unsigned char>(delimiter_)] = false;
  delimiter_ = delimiter;
  ends_[static_cast<unsigned char>(delimiter_)] = true;
}

// What the byte after a field says: `c` has been taken.
CsvRows::FieldEnd CsvRows::EndAfter(int c) {
  if (c < 0) return FieldEnd::kInput;
  if (c == '\n') return FieldEnd::kLine;
  if (c == '\r' && input_.Peek() == '\n') {
    input_.Skip(1);
    return FieldEnd::kLine;
  }
  return FieldEnd::kDelimiter;
}

// A quote opens a quoted field only as the first byte; further on it is plain text.
CsvRows::FieldEnd CsvRows::ReadField(std::string& text, bool detect) {
  text.clear();
  if (input_.Peek() == '"') {
    input_.Skip(1);
    while (true) {
      const std::string_view run = input_.Available();
      if (run.empty()) return FieldEnd::kBroken;
      const void* const quote = std::memchr(run.data(), '"', run.size());
      const std::size_t plain =
          quote == nullptr ? run.size()
                           : static_cast<std::size_t>(static_cast<const char*>(quote) - run.data());
      text.append(run.data(), plain);
      input_.Skip(plain);
      // No quote in this run, so the field goes on in the next one. Only an empty run means the
      // input is over, and inside quotes that leaves the field broken.
      if (plain == run.size()) continue;
      input_.Skip(1);  // the quote
      // Two quotes in a row stand for one: "A, ""1""" gives A, "1". Any other byte means that the
      // field was closed.
      if (input_.Peek() == '"') {
        input_.Skip(1);
        text += '"';
        continue;
      }
      break;
    }
    const int after = input_.Get();
    // After a quoted first name any byte but CR or LF becomes the delimiter, so this comes before
    // the check against the current one.
    if (detect && after >= 0 && after != '\n' && after != '\r') {
      SetDelimiter(static_cast<char>(after));
      return FieldEnd::kDelimiter;
    }
    if (after >= 0 && after != '\n' && after != '\r' && after != delimiter_) {
      return FieldEnd::kBroken;  // bytes after a closing quote
    }
    return EndAfter(after);
  }
  while (true) {
    const std::string_view run = input_.Available();
    if (run.empty()) return FieldEnd::kInput;
    std::size_t plain = 0;
    if (detect) {
      while (plain < run.size() && IsNameByte(run[plain])) ++plain;
    } else {
      // Eight bytes at a time to the word that holds the end: a row is
      // mostly long runs (Raw's 1280 digits) between delimiters.
      for (std::uint64_t word = 0; plain + 8 <= run.size(); plain += 8) {
        // memcpy reads the word from any address, aligned or not. On a match `plain` stays at the
        // start of the word, and the loop below finds the exact byte; it also handles a tail of
        // fewer than eight.
        std::memcpy(&word, run.data() + plain, sizeof word);
        if (HasByte(word, delimiter_) || HasByte(word, '\n') || HasByte(word, '\r')) break;
      }
      while (plain < run.size() && !ends_[static_cast<unsigned char>(run[plain])]) ++plain;
    }
    text.append(run.data(), plain);
    input_.Skip(plain);
    if (plain == run.size()) continue;
    const int c = input_.Get();
    // The LF is only looked at here; EndAfter takes it, so that CR LF counts as one line end.
    if (c == '\r' && input_.Peek() != '\n') {  // a CR alone is part of the text
      text += '\r';
      continue;
    }
    if (detect && c != '\n' && c != '\r') SetDelimiter(static_cast<char>(c));
    return EndAfter(c);
  }
}

std::string CsvRows::ReadHeader() {
  bool detect = true;
  while (true) {
    const FieldEnd end = ReadField(field_, detect);
    // Only the first name settles the delimiter; later fields are split by it.
    detect = false;
    if (end == FieldEnd::kBroken) return "the header row has a quote left open";
    if (field_.empty() && slots_.empty() && end != FieldEnd::kDelimiter) {
      return "no header row of column names";
    }
    const std::optional<ColumnSlot> slot = SlotNamed(field_);
    if (!slot) unknown_.push_back(field_);
    // Slots are compared, not spellings, so "ForumName" and "forum_name" clash. Unknown names have
    // no slot and may repeat.
    for (const std::optional<ColumnSlot>& earlier : slots_) {
      if (slot && earlier == slot) return "column '" + field_ + "' given twice";
    }
    // An unknown name takes a place too, or the values after it would land in the wrong columns.
    slots_.push_back(slot);
    if (end != FieldEnd::kDelimiter) return "";
  }
}

RowStatus CsvRows::Next(ImportRow& row, std::string& problem) {
  row.Clear();
  while (true) {  // empty lines
    const std::string_view ahead = input_.Available();
    if (ahead.starts_with('\n')) {
      input_.Skip(1);
    } else if (ahead.starts_with("\r\n")) {
      input_.Skip(2);
    } else {
      break;
    }
  }
  if (input_.Peek() < 0) return RowStatus::kEnd;
  std::size_t count = 0;
  while (true) {
    const FieldEnd end = ReadField(field_, false);
    if (end == FieldEnd::kBroken) {
      problem = "not CSV: a quoted value is left open or followed by more than a delimiter";
      return RowStatus::kBroken;
    }
    // Values beyond the header or under an unknown name are read and counted but not stored.
    if (count < slots_.size() && slots_[count]) {
      CellValue& cell = row.cells[*slots_[count]];
      // An empty cell says nothing but for a text, which it empties, as a
      // spreadsheet leaves a cell blank.
      cell.kind = field_.empty() && !IsTextColumn(*slots_[count]) ? CellValue::Kind::kNull
                                                                  : CellValue::Kind::kText;
      // The swap hands the text over without copying; ReadField clears whatever comes back.
      cell.text.swap(field_);
    }
    ++count;
    if (end != FieldEnd::kDelimiter) break;
  }
  // The line has been read to its end by now, so the next call starts on a fresh row and the
  // caller can carry on after a bad one.
  if (count != slots_.size()) {
    problem = std::to_string(count) + " values where the header names " +
              std::to_string(slots_.size()) + " columns";
    return RowStatus::kBadRow;
  }
  return RowStatus::kRow;
}

}  // namespace vintrell
