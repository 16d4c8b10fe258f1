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

  // A small text's unused characters are zeroed once: its copies move the
  // whole capacity, and a copy reads no character that was never written.
  Text() {
    if constexpr (kCopiedWhole) std::memset(chars_, 0, N);
  }

  // Keeps the first N characters of `chars`.
  explicit Text(std::string_view chars) : Text() { Append(chars); }

  // Widening from a smaller capacity never cuts, so it may be implicit.
  template <std::size_t M>
  requires(M <= N) Text(const Text<M>& other) : Text() {  // NOLINT(google-explicit-constructor)
    Append(other.view());
  }

  // Copies move only the characters in use, not the whole capacity: texts
  // are passed by value all over the program.
  // A small text is copied whole, which is a few fixed moves rather than a
  // variable-length copy.
  Text(const Text& other) : length_(other.length_) { CopyChars(other); }
  Text& operator=(const Text& other) {
    if (this != &other) {
      length_ = other.length_;
      CopyChars(other);
    }
    return *this;
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return chars_; }
  char operator[](std::size_t i) const { return chars_[i]; }

  // REQUIRES: the returned view does not outlive this text.
  std::string_view view() const { return {chars_, length_}; }

  // Appends as much of `chars` as there is room for.
  void Append(std::string_view chars) {
    const std::size_t count = std::min(N - length_, chars.size());
    if (count > 0) std::memcpy(chars_ + length_, chars.data(), count);
    length_ = static_cast<std::uint8_t>(length_ + count);
  }
  void Append(char c) {
    if (length_ < N) chars_[length_++] = c;
  }

  // Shortens the text to at most `length` characters.
  void Truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<std::uint8_t>(length);
  }

  // Writable access for helpers that change or fill characters in place:
  // write at most N characters through buffer(), then set the size.
  char* buffer() { return chars_; }
  // REQUIRES: length <= N, and the first `length` characters are written.
  void SetSize(std::size_t length) { length_ = static_cast<std::uint8_t>(length); }
  char& at(std::size_t i) { return chars_[i]; }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  static constexpr bool kCopiedWhole = N <= 16;

  void CopyChars(const Text& other) {
    if constexpr (kCopiedWhole) {
      std::memcpy(chars_, other.chars_, N);
    } else {
      std::memcpy(chars_, other.chars_, length_);
    }
  }

  std::uint8_t length_ = 0;
  char chars_[N];  // only the first length_ are ever read
};

// Copies `chars` to `to` and returns the end of the copy. Texts are short,
// so overlapping fixed-size moves beat both a library call and the
// compiler's inline string instruction; nothing outside `chars` is read.
// REQUIRES: `to` has room for chars.size() bytes and does not overlap it.
inline char* CopyChars(char* to, std::string_view chars) {
  const char* from = chars.data();
  std::size_t n = chars.size();
  char* const end = to + n;
  if (n >= 16) {
    while (n > 16) {
      std::memcpy(to, from, 16);
      to += 16;
      from += 16;
      n -= 16;
    }
    std::memcpy(end - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(end - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(end - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  return end;
}

// The capacity every helper works in unless its own maximum is smaller.
using LongText = Text<kMaxTextLength>;

// Narrows (or widens) a text to capacity N, keeping its first N characters.
template <std::size_t N, std::size_t M>
Text<N> CutText(const Text<M>& text) {
  return Text<N>(text.view());
}

}  // namespace vintrell

#endif  // VINTRELL_TEXT_TEXT_H_
