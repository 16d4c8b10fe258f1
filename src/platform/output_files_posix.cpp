// Files written beside their target on a POSIX host: mkstemp in the
// target's folder, then rename over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error_codes.h"
#include "platform/output_files.h"

namespace vintrell {
namespace {

int DosCodeOfWriteErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kNotEnoughMemory;
    default:
      return kDiskWriteError;
  }
}

// The folder part of `path`, with its separator; empty for a bare name.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

int FileBeside::Create(std::string_view target) {
  Discard();
  target_ = target;
  const std::size_t slash = target.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? target : target.substr(slash + 1);
  // Hidden, and named after the target, so that a leftover (the process
  // killed) says what it was.
  std::string pattern = FolderOf(target) + "." + std::string(base) + ".partial-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return DosCodeOfWriteErrno(errno);
  handle_ = fd;
  name_ = name.data();
  // mkstemp makes it 0600; the export gets the target's permissions, or
  // those of any new file under the umask.
  struct stat existing;
  mode_t mode;
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    const int code = DosCodeOfWriteErrno(errno);
    Discard();
    return code;
  }
  return kNoError;
}

int FileBeside::Write(std::string_view bytes) {
  const int fd = static_cast<int>(handle_);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return DosCodeOfWriteErrno(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return kNoError;
}

int FileBeside::Close() {
  if (handle_ < 0) return kNoError;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  // A full disk or a quota can show only at the close.
  return ::close(fd) == 0 ? kNoError : DosCodeOfWriteErrno(errno);
}

int FileBeside::Commit() {
  if (const int closed = Close(); closed != kNoError) {
    Discard();
    return closed;
  }
  if (::rename(name_.c_str(), target_.c_str()) != 0) {
    const int code = DosCodeOfWriteErrno(errno);
    Discard();
    return code;
  }
  name_.clear();
  return kNoError;
}

void FileBeside::Discard() {
  (void)Close();
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
}

}  // namespace vintrell
