// How one export writes a record as JSON or CSV, worked out once from its
// style: for each chosen column, the fixed bytes before its value (key,
// quotes, delimiter) and which kind of value follows. Writing a record then
// walks these steps with no option dispatch, and keys, punctuation and
// enumerated texts are each one fixed move.
#ifndef VINTRELL_EXPORT_FORMATS_RECORD_PLAN_H_
#define VINTRELL_EXPORT_FORMATS_RECORD_PLAN_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "export/columns/export_columns.h"
#include "export/formats/record_writers.h"
#include "forumfile/forum_record.h"
#include "platform/output.h"

namespace vintrell {

class LineWriter;

class RecordPlan {
 public:
  enum class Format : std::uint8_t { kJson, kCsv };

  RecordPlan(const RecordStyle& style, Format format);

  // The most Write takes for this record: worked out from the steps it
  // writes, and the characters of the record's texts.
  std::size_t Bound(const ForumRecord& record) const;

  // JSON: the record as one object, without a line end. CSV: the record as
  // one row, with its line end. Returns true when a CSV row holds a NUL
  // byte (only a text can), which CSV writes as it is.
  bool Write(Output& out, const ForumRecord& record, std::uint64_t number) const;

  // Bytes fixed for the whole export, moved at their capacity in one copy
  // and taken at their size.
  struct Piece {
    static constexpr std::size_t kCapacity = 32;
    std::array<char, kCapacity> chars{};
    std::uint8_t size = 0;
  };

 private:
  // A text is read and written in a fixed step of 32 or 64 bytes where its
  // field and the record's end leave room.
  enum class Value : std::uint8_t {
    kNumber,
    kRaw,
    kSource,
    kText,
    kText32,
    kText64,
    kFlag,
    kCount,
    kEnumerated
  };
  // Every code's piece of one enumerated field: in JSON its whole
  // {"Code":..,"Text":..} object, in CSV its text.
  using CodePieces = std::array<Piece, 256>;
  struct Step {
    Piece lead;  // written before the value
    Value value = Value::kNumber;
    std::uint16_t offset = 0;           // the field's byte: a text's is its length
    const CodePieces* codes = nullptr;  // kEnumerated
  };

  template <typename Texts>
  void WriteSteps(LineWriter& line, const ForumRecord& record, std::uint64_t number,
                  const Texts& texts) const;

  Format format_;
  CodePage page_;
  CsvDialect csv_;
  std::array<Step, kColumnCount> steps_{};
  std::size_t step_count_ = 0;
  Piece tail_;  // JSON: after the last value
  TextCharacters texts_;
  std::size_t bytes_per_char_;
  // The style's Source, read at each write: it changes from FILE to FILE.
  const std::string_view* source_;
  bool has_source_ = false;
  std::size_t fixed_room_;  // every step's room and the end's
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_RECORD_PLAN_H_
