/*
 * Turns UTF-8 into code page bytes and back, and puts the bytes into a record. A caller encodes
 * first, with EncodeFieldText to have the room checked, and passes the result to SetRecordText,
 * which checks nothing itself. DecodesTo compares as it decodes and so builds no string.
 */
#include "forumfile/record_writing.h"

#include <algorithm>
#include <cstring>

#include "text/text_helpers.h"

namespace vintrell {

EncodedText EncodeText(std::string_view text, CodePage page, std::string& bytes) {
  bytes.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {  // ASCII is itself in every page
      bytes += static_cast<char>(lead);
      ++at;
      continue;
    }
    char32_t point = 0;
    // NextCodePoint has to move `at` past the character, since nothing else in this branch does.
    // On a failure `bytes` keeps what was encoded before it.
    if (!NextCodePoint(text, at, point)) return {TextProblem::kNotUtf8, 0};
    const std::optional<unsigned char> byte = ByteOf(page, point);
    if (!byte) return {TextProblem::kNotInPage, point};
    bytes += static_cast<char>(*byte);
  }
  return {};
}

EncodedText EncodeFieldText(std::string_view text, CodePage page, FieldPlace place,
                            std::string& bytes) {
  const EncodedText encoded = EncodeText(text, page, bytes);
  // The size is taken after encoding, when a character is one byte: "é" counts once here, though
  // it is two bytes in UTF-8.
  if (encoded.problem == TextProblem::kNone && bytes.size() > TextRoom(place)) {
    return {TextProblem::kTooLong, 0};
  }
  return encoded;
}

void DecodeText(std::string_view bytes, CodePage page, std::string& utf8) {
  for (const char byte : bytes) utf8 += Utf8Of(page, static_cast<unsigned char>(byte));
}

bool DecodesTo(std::string_view bytes, CodePage page, std::string_view utf8) {
  if (utf8.size() < bytes.size()) return false;  // a byte decodes to one to three
  std::size_t at = 0;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {  // ASCII is itself in every page
      if (at == utf8.size() || utf8[at] != byte) return false;
      ++at;
      continue;
    }
    const std::string_view decoded = Utf8Of(page, code);
    // `at` only moves past matched text, so it never exceeds the size and substr cannot throw. At
    // the very end substr gives an empty view, which counts as a mismatch.
    if (utf8.substr(at, decoded.size()) != decoded) return false;
    at += decoded.size();
  }
  return at == utf8.size();
}

void SetRecordText(std::span<unsigned char, kRecordSize> record, FieldPlace place,
                   std::string_view bytes) {
  unsigned char* const field = record.data() + place.offset;
  field[0] = static_cast<unsigned char>(bytes.size());
  std::memcpy(field + 1, bytes.data(), bytes.size());
  // Without this, the tail of a longer earlier text would stay in the record behind the new one.
  std::fill(field + 1 + bytes.size(), field + place.size, 0);
}

std::optional<std::uint8_t> CodeNamed(const record_layout::ValueTable& table,
                                      std::string_view name) {
  for (std::size_t code = 0; code < table.names.size(); ++code) {
    // The position in the table is the code, so reordering the names would change what gets
    // stored.
    if (EqualFolded(table.names[code], name)) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace vintrell
