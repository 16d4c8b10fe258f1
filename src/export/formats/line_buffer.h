// A line built before it is written: it grows to what is put in it and is
// kept from line to line, so once it has held the longest it stops
// growing. An escaper is given room for the most its text can become,
// which the escaper's own constant says, and nothing can be written past it.
#ifndef VINTRELL_EXPORT_FORMATS_LINE_BUFFER_H_
#define VINTRELL_EXPORT_FORMATS_LINE_BUFFER_H_

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace vintrell {

// Writes a fixed text at `p`: its length known here, the copy is a few
// moves.
template <std::size_t N>
char* PutLiteral(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

// Writes true or false at `p`, moved at 8 bytes: its room must hold them.
inline constexpr std::size_t kFlagRoom = 8;
inline char* PutFlag(char* p, bool on) {
  static constexpr char kFlagTexts[2][kFlagRoom] = {"false", "true"};
  std::memcpy(p, kFlagTexts[on ? 1 : 0], kFlagRoom);
  return p + (on ? 4 : 5);
}

class LineBuffer {
 public:
  // Writes with `put(p)`, which returns the end of what it wrote, into
  // room for `most` bytes.
  template <typename PutChars>
  void Put(std::size_t most, PutChars put) {
    char* const start = Room(most);
    char* const end = put(start);
    if (end < start || end > start + most) [[unlikely]] {
      Overrun();
    }
    used_ = static_cast<std::size_t>(end - bytes_.data());
  }
  void Append(std::string_view chars) {
    std::memcpy(Room(chars.size()), chars.data(), chars.size());
    used_ += chars.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++used_;
  }

  void Clear() { used_ = 0; }
  std::string_view view() const { return {bytes_.data(), used_}; }

 private:
  char* Room(std::size_t most) {
    if (bytes_.size() - used_ < most) [[unlikely]] {
      Grow(most);
    }
    return bytes_.data() + used_;
  }
  [[gnu::noinline]] void Grow(std::size_t most) { bytes_.resize(2 * (used_ + most)); }
  [[noreturn, gnu::cold, gnu::noinline]] static void Overrun() {
    std::fputs("program fault: LineBuffer: wrote past its room\n", stderr);
    std::abort();
  }

  std::string bytes_;
  std::size_t used_ = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_LINE_BUFFER_H_
