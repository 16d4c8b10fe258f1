// Bytes as lower-case hex digits, two a byte: how the tests and the fuzzers
// spell bytes that a reader (Python, a database shell) gives back as hex.
#ifndef VINTRELL_TESTS_HEX_H_
#define VINTRELL_TESTS_HEX_H_

#include <span>
#include <string>
#include <string_view>

namespace vintrell {

inline std::string Hex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

inline std::string Hex(std::string_view text) {
  return Hex(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_HEX_H_
