#include "export/formats/library_messages.h"

#include <sys/types.h>

namespace vintrell {
namespace {

// Takes every byte and keeps none.
ssize_t DropBytes(void* /*cookie*/, const char* /*bytes*/, size_t size) {
  return static_cast<ssize_t>(size);
}

}  // namespace

LibraryMessagesHeld::LibraryMessagesHeld()
    : saved_(stderr),
      dropping_(
          fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, DropBytes, nullptr, nullptr})) {
  // glibc's stderr is a variable a program may set; the library reads it
  // at each message.
  if (dropping_ != nullptr) stderr = dropping_;
}

LibraryMessagesHeld::~LibraryMessagesHeld() {
  if (dropping_ == nullptr) return;
  stderr = saved_;
  std::fclose(dropping_);
}

}  // namespace vintrell
