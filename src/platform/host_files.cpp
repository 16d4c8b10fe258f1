// What files do alike on every host, on top of each host's own calls.
#include "platform/host_files.h"

#include "platform/error_codes.h"

namespace vintrell {

int SeekFile(FileHandle& file, std::int64_t offset) {
  if (!file.is_open() || offset < 0) return kDiskReadError;
  file.set_offset(offset);
  return kNoError;
}

}  // namespace vintrell
