// The output rule on a POSIX host: device and inode numbers from stat.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/output_target.h"

namespace vintrell {
namespace {

bool StatusOfInput(std::string_view input, struct stat& status) {
  if (input == "-") return ::fstat(STDIN_FILENO, &status) == 0;
  return ::stat(std::string(input).c_str(), &status) == 0;
}

bool StatusOfOutput(std::string_view target, struct stat& status) {
  if (!target.empty()) return ::stat(std::string(target).c_str(), &status) == 0;
  if (::fstat(STDOUT_FILENO, &status) != 0) return false;
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISBLK(status.st_mode);
}

}  // namespace

bool IsAlsoTheOutput(std::string_view input, std::string_view target) {
  struct stat read;
  struct stat written;
  return StatusOfInput(input, read) && StatusOfOutput(target, written) &&
         read.st_dev == written.st_dev && read.st_ino == written.st_ino;
}

}  // namespace vintrell
