// An import's text input (JSON Lines, JSON, CSV), read through a buffer a
// byte at a time or a run at a time, so that a file of any size takes the
// same memory. A UTF-8 byte order mark at its start is passed over.
#ifndef VINTRELL_IMPORT_TEXT_INPUT_H_
#define VINTRELL_IMPORT_TEXT_INPUT_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/host_files.h"

namespace vintrell {

class TextInput {
 public:
  explicit TextInput(FileHandle& file);
  // Bytes already in memory, which must outlive the input.
  explicit TextInput(std::string_view bytes);

  // The next byte, or -1 at the end (or after a failed read: see error()).
  int Peek() {
    if (at_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(data_[at_]);
  }
  int Get() {
    const int byte = Peek();
    if (byte >= 0) ++at_;
    return byte;
  }
  // The bytes read but not yet taken, refilled when none are left; empty
  // at the end. Skip takes `count` of them.
  std::string_view Available() {
    if (at_ == end_ && !Refill()) return {};
    return {data_ + at_, end_ - at_};
  }
  void Skip(std::size_t count) { at_ += count; }

  // The DOS code of a failed read, or 0.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
  bool Refill();

  FileHandle* file_ = nullptr;  // none: the bytes are all in memory
  std::unique_ptr<char[]> buffer_;
  const char* data_ = nullptr;  // the buffer, or the bytes in memory
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool started_ = false;
  int error_ = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_TEXT_INPUT_H_
