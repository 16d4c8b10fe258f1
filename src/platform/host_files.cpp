#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/error_codes.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// The one place where a host error becomes a DOS error code.
int DosCodeFromErrno(int error) {
  switch (error) {
    case 0:
      return kNoError;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    default:
      return kDiskReadError;
  }
}

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty()) components.push_back(component);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return components;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != name.npos; }

// Matches `name` against `pattern` ("*" any run, "?" any one character),
// A to Z folded. Backtracks only to the last "*", so it is linear enough.
bool MatchesFolded(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerChar(pattern[p]) == LowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string Join(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// The path that `path` resolves to, or the DOS code of why there is none.
struct Lookup {
  std::string path;
  int error = kNoError;
};

// Looks `path` up component by component as DOS would; with `wildcards`,
// "*" and "?" in the last component take part.
Lookup Resolve(std::string_view path, bool wildcards) {
  const std::vector<std::string_view> components = Components(path);
  const bool absolute = !path.empty() && path.front() == '/';
  const bool wild_last = wildcards && !components.empty() && HasWildcard(components.back());
  struct stat status;
  std::string resolved = absolute ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view component = components[i];
    const bool last = i + 1 == components.size();
    const bool wild = last && wild_last;
    const std::string exact = resolved.empty() ? std::string(component) : Join(resolved, component);
    if (!wild) {
      // The entry as named, even a link that leads nowhere: an exact name
      // is never passed over for a folded one.
      if (::lstat(exact.c_str(), &status) == 0) {
        resolved = exact;
        continue;
      }
      if (errno != ENOENT) return {"", DosCodeFromErrno(errno)};
    }
    const std::string directory = resolved.empty() ? "." : resolved;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
      return {"", errno == ENOENT ? kPathNotFound : DosCodeFromErrno(errno)};
    }
    std::string best;
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const bool match = wild ? MatchesFolded(component, name) : EqualFolded(component, name);
      if (match && (!found || name < best)) {
        best = name;
        found = true;
      }
    }
    ::closedir(listing);
    if (!found) return {"", last ? kFileNotFound : kPathNotFound};
    resolved = resolved.empty() ? best : Join(resolved, best);
  }
  if (resolved.empty()) return {std::string(".")};
  return {resolved};
}

// DOS tells a missing file (2) from a missing folder on the way to it (3).
int MissingEntryCode(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return kFileNotFound;
  const std::string folder(path.substr(0, slash == 0 ? 1 : slash));
  struct stat status;
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? kFileNotFound
                                                                         : kPathNotFound;
}

DateTimeFields LocalTime(time_t seconds) {
  tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  return {.year = static_cast<std::uint16_t>(local.tm_year + 1900),
          .month = static_cast<std::uint16_t>(local.tm_mon + 1),
          .day = static_cast<std::uint16_t>(local.tm_mday),
          .hour = static_cast<std::uint16_t>(local.tm_hour),
          .minute = static_cast<std::uint16_t>(local.tm_min),
          .second = static_cast<std::uint16_t>(local.tm_sec)};
}

}  // namespace

std::string ExpandPath(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    full = WorkingDirectory();
    // Without a working directory the name stays relative rather than
    // being made to name something under the root.
    if (!full.empty()) full += '/';
  }
  full += path;
  const bool absolute = !full.empty() && full.front() == '/';
  std::vector<std::string_view> kept;
  for (const std::string_view component : Components(full)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      // Above the root is the root; above a relative start is a real place.
      if (absolute) continue;
    }
    kept.push_back(component);
  }
  std::string normal = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += '/';
    normal += kept[i];
  }
  return normal.empty() ? "." : normal;
}

std::optional<DirectoryEntry> ProbeEntry(std::string_view path) {
  struct stat status;
  const std::string_view last_component = path.substr(path.find_last_of('/') + 1);
  if (HasWildcard(last_component)) {
    const Lookup lookup = Resolve(path, /*wildcards=*/true);
    if (lookup.error != kNoError || ::stat(lookup.path.c_str(), &status) != 0) {
      return std::nullopt;
    }
  } else if (::stat(std::string(path).c_str(), &status) != 0) {
    return std::nullopt;
  }
  DirectoryEntry entry;
  entry.modified = LocalTime(status.st_mtime);
  entry.identity = {.volume = static_cast<std::uint64_t>(status.st_dev),
                    .index = static_cast<std::uint64_t>(status.st_ino)};
  if (S_ISDIR(status.st_mode)) {
    entry.attributes = kDirectoryAttribute;
    return entry;
  }
  entry.size = static_cast<std::int64_t>(status.st_size);
  if (S_ISREG(status.st_mode)) {
    entry.attributes = kArchiveAttribute;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      entry.attributes |= kReadOnlyAttribute;
    }
  }
  return entry;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenForReading(std::string_view path, FileHandle& file, StreamWait wait) {
  if (file.fd_ >= 0) return kTooManyOpenFiles;
  // Without waiting, O_NONBLOCK keeps a named pipe from hanging the open;
  // regular files ignore it.
  const int flags =
      O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait == StreamWait::kNoWait ? O_NONBLOCK : 0);
  const int fd = ::open(std::string(path).c_str(), flags);
  if (fd < 0) return errno == ENOENT ? MissingEntryCode(path) : DosCodeFromErrno(errno);
  struct stat status;
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  file.fd_ = fd;
  return kNoError;
}

int ResolveName(std::string_view path, std::string& resolved) {
  struct stat status;
  if (::lstat(std::string(path).c_str(), &status) == 0) {
    resolved = path;
    return kNoError;
  }
  Lookup lookup = Resolve(path, /*wildcards=*/false);
  if (lookup.error == kNoError) resolved = std::move(lookup.path);
  return lookup.error;
}

int OpenStandardInput(FileHandle& file) {
  if (file.fd_ >= 0) return kTooManyOpenFiles;
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return DosCodeFromErrno(errno);
  file.fd_ = fd;
  return kNoError;
}

int StatOpenFile(FileHandle& file, OpenFileStatus& status) {
  struct stat host;
  if (::fstat(file.fd_, &host) != 0) return DosCodeFromErrno(errno);
  status.regular = S_ISREG(host.st_mode);
  status.size = 0;
  if (status.regular) {
    const off_t position = ::lseek(file.fd_, 0, SEEK_CUR);
    status.size = static_cast<std::int64_t>(host.st_size) - (position > 0 ? position : 0);
    if (status.size < 0) status.size = 0;
  }
  status.identity = {.volume = static_cast<std::uint64_t>(host.st_dev),
                     .index = static_cast<std::uint64_t>(host.st_ino)};
  return kNoError;
}

int SeekFile(FileHandle& file, std::int64_t offset) {
  // Kept and handed to pread: one system call fewer per block than lseek.
  if (offset < 0) return kDiskReadError;
  file.offset_ = offset;
  return kNoError;
}

int ReadFile(FileHandle& file, char* buffer, std::size_t count, std::size_t& bytes_read) {
  bytes_read = 0;
  while (bytes_read < count) {
    const ssize_t got = file.offset_ < 0
                            ? ::read(file.fd_, buffer + bytes_read, count - bytes_read)
                            : ::pread(file.fd_, buffer + bytes_read, count - bytes_read,
                                      static_cast<off_t>(file.offset_));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // A stream left non-blocking by whoever opened it: wait for its data
      // rather than take the pause for its end.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{.fd = file.fd_, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      // The run time has one number for every failed read.
      return kDiskReadError;
    }
    bytes_read += static_cast<std::size_t>(got);
    if (file.offset_ >= 0) file.offset_ += got;
  }
  return kNoError;
}

int CloseFile(FileHandle& file) {
  const int fd = file.fd_;
  file.fd_ = -1;
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) return DosCodeFromErrno(errno);
  return kNoError;
}

}  // namespace vintrell
