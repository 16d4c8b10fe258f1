#include "platform/output.h"

#include <algorithm>

namespace vintrell {

void Output::WriteThroughFullBuffers(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_ + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    if (used_ == kBufferSize) Flush();
  }
}

void Output::Flush() {
  // After a failure nothing more is written: the stop is on its way.
  if (error_ == 0 && used_ > 0) error_ = sink_.Write(std::string_view(buffer_, used_));
  used_ = 0;
}

void Output::Finish() {
  Flush();
  if (error_ != 0) stop_(error_);
}

}  // namespace vintrell
