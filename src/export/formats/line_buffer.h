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

class LineBuffer {
 public:
  // Writes with `put(p)`, which returns the end of what it wrote, into
  // room for `most` bytes.
  template <typename PutChars>
  void Put(std::size_t most, PutChars put) {
    if (bytes_.size() - used_ < most) bytes_.resize(2 * (used_ + most));
    char* const start = bytes_.data() + used_;
    char* const end = put(start);
    if (end < start || end > start + most) {
      std::fputs("program fault: LineBuffer: wrote past its room\n", stderr);
      std::abort();
    }
    used_ = static_cast<std::size_t>(end - bytes_.data());
  }
  void Append(std::string_view chars) {
    Put(chars.size(), [&](char* p) {
      std::memcpy(p, chars.data(), chars.size());
      return p + chars.size();
    });
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }

  void Clear() { used_ = 0; }
  std::string_view view() const { return {bytes_.data(), used_}; }

 private:
  std::string bytes_;
  std::size_t used_ = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_LINE_BUFFER_H_
