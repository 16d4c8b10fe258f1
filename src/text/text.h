// Text<N> is the program's one string type: a length and room for at most N
// 8-bit characters, stored inline, never on the heap. Storing a longer text
// keeps its first N characters; that cut is the only way a text can fail to
// hold what it was given, and it is never an error.
//
// The capacity is part of the type, so a 10-character field cannot silently
// receive a 255-character text: widening converts implicitly, narrowing only
// through the explicit CutText<N>().
#ifndef VINTRELL_TEXT_TEXT_H_
#define VINTRELL_TEXT_TEXT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vintrell {

inline constexpr std::size_t kMaxTextLength = 255;

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= kMaxTextLength, "a text holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr Text() = default;

  // Keeps the first N characters of `chars`.
  explicit constexpr Text(std::string_view chars) { Append(chars); }

  // Widening from a smaller capacity never cuts, so it may be implicit.
  template <std::size_t M>
  requires(M <= N) constexpr Text(const Text<M>& other) {  // NOLINT(google-explicit-constructor)
    Append(other.view());
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return chars_; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }

  // REQUIRES: the returned view does not outlive this text.
  constexpr std::string_view view() const { return {chars_, length_}; }

  // Appends as much of `chars` as there is room for.
  constexpr void Append(std::string_view chars) {
    const std::size_t room = N - length_;
    const std::size_t count = std::min(room, chars.size());
    for (std::size_t i = 0; i < count; ++i) chars_[length_ + i] = chars[i];
    length_ = static_cast<std::uint8_t>(length_ + count);
  }
  constexpr void Append(char c) {
    if (length_ < N) chars_[length_++] = c;
  }

  // Shortens the text to at most `length` characters.
  constexpr void Truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<std::uint8_t>(length);
  }

  // Writable access for helpers that change characters in place.
  constexpr char& at(std::size_t i) { return chars_[i]; }

  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  std::uint8_t length_ = 0;
  char chars_[N] = {};
};

// The capacity every helper works in unless its own maximum is smaller.
using LongText = Text<kMaxTextLength>;

// Narrows (or widens) a text to capacity N, keeping its first N characters.
template <std::size_t N, std::size_t M>
constexpr Text<N> CutText(const Text<M>& text) {
  return Text<N>(text.view());
}

}  // namespace vintrell

#endif  // VINTRELL_TEXT_TEXT_H_
