#include "import/text_input.h"

#include <cstring>

#include "export/formats/csv_writer.h"
#include "platform/error_codes.h"

namespace vintrell {

TextInput::TextInput(FileHandle& file)
    : file_(&file), buffer_(std::make_unique<char[]>(kBufferSize)), data_(buffer_.get()) {}

TextInput::TextInput(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()) {
  ended_ = true;
  if (bytes.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
}

bool TextInput::Refill() {
  if (ended_) return false;
  std::size_t got = 0;
  const int code = ReadFile(*file_, buffer_.get(), kBufferSize, got);
  if (code != kNoError) {
    error_ = code;
    ended_ = true;
    return false;
  }
  at_ = 0;
  end_ = got;
  if (got == 0) {
    ended_ = true;
    return false;
  }
  if (!started_) {
    started_ = true;
    // A stream's first read may bring less than the mark; the mark is
    // looked for only in what the first read brought, as every writer
    // puts it in the first bytes it writes.
    if (got >= kByteOrderMark.size() &&
        std::memcmp(buffer_.get(), kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
      at_ = kByteOrderMark.size();
      if (at_ == end_) return Refill();
    }
  }
  return true;
}

}  // namespace vintrell
