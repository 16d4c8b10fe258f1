// The output rule on a POSIX host: device and inode numbers from stat.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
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

// Which file, as the directory probe tells it (birth aside: a stat of a
// descriptor need not have it).
bool SameFile(const FileIdentity& read, const struct stat& written) {
  return read.volume == static_cast<std::uint64_t>(written.st_dev) &&
         read.index == static_cast<std::uint64_t>(written.st_ino);
}

FileIdentity IdentityOf(const struct stat& status) {
  return {.volume = static_cast<std::uint64_t>(status.st_dev),
          .index = static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

bool IsAlsoTheOutput(std::string_view input, std::string_view target) {
  struct stat read;
  return StatusOfInput(input, read) && IsAlsoTheOutput(IdentityOf(read), target);
}

bool IsAlsoTheOutput(const FileIdentity& input, std::string_view target) {
  struct stat written;
  return StatusOfOutput(target, written) && SameFile(input, written);
}

}  // namespace vintrell
