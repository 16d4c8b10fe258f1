// The writing side of the record: a value put into a field of
// record_layout::kFields, the reverse of what ForumRecord and RecordText
// read. A text goes in as UTF-8 and is encoded in the file's code page; its
// length byte is set and the rest of its room cleared.
#ifndef VINTRELL_FORUMFILE_RECORD_WRITING_H_
#define VINTRELL_FORUMFILE_RECORD_WRITING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"
#include "text/code_page.h"

namespace vintrell {

using RecordBytes = std::array<unsigned char, kRecordSize>;

// How many characters a text field holds: the bytes after its length byte.
constexpr std::size_t TextRoom(FieldPlace place) { return place.size - 1; }

// Why a text cannot be stored as it is.
enum class TextProblem : std::uint8_t { kNone, kNotUtf8, kNotInPage, kTooLong };

struct EncodedText {
  TextProblem problem = TextProblem::kNone;
  char32_t missing = 0;  // kNotInPage: the first character the page lacks
};

// Encodes the UTF-8 `text` in `page` into `bytes`, a byte a character.
EncodedText EncodeText(std::string_view text, CodePage page, std::string& bytes);

// Encodes `text` for the text field at `place`: EncodeText, and kTooLong
// when it has more characters than the field's room.
EncodedText EncodeFieldText(std::string_view text, CodePage page, FieldPlace place,
                            std::string& bytes);

// The text as the exporter shows it: every byte RecordText gives, decoded
// from `page` into UTF-8, appended to `utf8`.
void DecodeText(std::string_view bytes, CodePage page, std::string& utf8);

// Whether DecodeText would make `utf8` of `bytes`, found without making it.
bool DecodesTo(std::string_view bytes, CodePage page, std::string_view utf8);

// Writes `bytes` as the field's text: the length byte, the characters, and
// zeros in the rest of its room. REQUIRES: bytes.size() <= TextRoom(place).
void SetRecordText(std::span<unsigned char, kRecordSize> record, FieldPlace place,
                   std::string_view bytes);

// Writes a one-byte field: a flag (0 or 1), a count or a code.
inline void SetRecordByte(std::span<unsigned char, kRecordSize> record, FieldPlace place,
                          std::uint8_t value) {
  record[place.offset] = value;
}

// The code of `table` called `name`, A to Z folded; none for a name the
// table lacks (the report's "otherwise" text names no code).
std::optional<std::uint8_t> CodeNamed(const record_layout::ValueTable& table,
                                      std::string_view name);

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_RECORD_WRITING_H_
