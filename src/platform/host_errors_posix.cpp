// POSIX failures are turned into DOS codes where they happen
// (host_files_posix.cpp, output_files_posix.cpp): no text of the host's is
// left to give.
#include "platform/host_errors.h"

namespace vintrell {

std::string HostErrorText(int) { return std::string(); }

}  // namespace vintrell
