// Where the output goes, seen from the inputs: the one rule every mode of
// both programs asks before it reads or writes a byte, so that no program
// reads back what it writes or writes over what it reads. The header names
// no host type; each host's calls live in output_target_posix.cpp and
// output_target_windows.cpp.
#ifndef VINTRELL_PLATFORM_OUTPUT_TARGET_H_
#define VINTRELL_PLATFORM_OUTPUT_TARGET_H_

#include <string_view>

#include "platform/host_files.h"

namespace vintrell {

// Whether `input` ("-" for standard input, else a host name, links
// followed) is the file the output goes to: the -o target `target` (a host
// name, links followed), or standard output when `target` is empty.
// Standard output counts only where what is written can be read back: a
// regular file, a pipe or FIFO, a block device; a terminal or /dev/null on
// both sides feeds nothing back. Decided by name and status alone: nothing
// is opened, so a named pipe or a device is never touched. An input or
// target that does not exist is no clash.
[[nodiscard]] bool IsAlsoTheOutput(std::string_view input, std::string_view target);

// The same for an input known by the identity the directory probe found
// (host_files.h): a name that reached its file through a wildcard.
[[nodiscard]] bool IsAlsoTheOutput(const FileIdentity& input, std::string_view target);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_OUTPUT_TARGET_H_
