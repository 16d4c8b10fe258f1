// Paths and files on a POSIX host: the descriptors, stat, the directory
// listing and pread. The DOS name rules come from dos_names.h.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"

namespace vintrell {

struct HostFile {
  int fd = -1;
};

void CloseHostFileQuietly::operator()(HostFile* host) const {
  if (host->fd >= 0) ::close(host->fd);
  delete host;
}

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
    // A socket, or a device with nothing behind it: no file to read.
    case ENXIO:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    default:
      return kDiskReadError;
  }
}

// What one stat call tells of a file. On Linux it is statx, which also
// gives the birth time where the file system keeps it.
struct HostStatus {
  mode_t mode = 0;
  FileIdentity identity;
  FileVersion version;
  time_t modified_seconds = 0;
};

#if defined(__linux__) && defined(STATX_BTIME)
// `fd` with an empty `path` describes the open descriptor.
bool StatusOf(int fd, const char* path, HostStatus& status) {
  struct statx host;
  const int flags = *path == '\0' ? AT_EMPTY_PATH : 0;
  if (::statx(fd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &host) != 0) return false;
  status.mode = host.stx_mode;
  status.identity = {
      .volume = static_cast<std::uint64_t>(makedev(host.stx_dev_major, host.stx_dev_minor)),
      .index = host.stx_ino,
      .birth = (host.stx_mask & STATX_BTIME) != 0
                   ? host.stx_btime.tv_sec * std::int64_t{1000000000} + host.stx_btime.tv_nsec
                   : 0};
  status.version = {
      .size = static_cast<std::int64_t>(host.stx_size),
      .modified_ns = host.stx_mtime.tv_sec * std::int64_t{1000000000} + host.stx_mtime.tv_nsec};
  status.modified_seconds = static_cast<time_t>(host.stx_mtime.tv_sec);
  return true;
}
#else
bool StatusOf(int fd, const char* path, HostStatus& status) {
  struct stat host;
  if ((*path == '\0' ? ::fstat(fd, &host) : ::stat(path, &host)) != 0) return false;
  status.mode = host.st_mode;
  status.identity = {.volume = static_cast<std::uint64_t>(host.st_dev),
                     .index = static_cast<std::uint64_t>(host.st_ino)};
#if defined(__APPLE__)
  status.identity.birth = host.st_birthtimespec.tv_sec * std::int64_t{1000000000} +
                          host.st_birthtimespec.tv_nsec;
  const timespec modified = host.st_mtimespec;
#else
  const timespec modified = host.st_mtim;
#endif
  status.version = {.size = static_cast<std::int64_t>(host.st_size),
                    .modified_ns = modified.tv_sec * std::int64_t{1000000000} + modified.tv_nsec};
  status.modified_seconds = modified.tv_sec;
  return true;
}
#endif

bool StatusOfPath(const std::string& path, HostStatus& status) {
  return StatusOf(AT_FDCWD, path.c_str(), status);
}

bool StatusOfDescriptor(int fd, HostStatus& status) { return StatusOf(fd, "", status); }

OpenFileStatus OpenStatusOf(const HostStatus& host) {
  const bool regular = S_ISREG(host.mode);
  return {.regular = regular,
          .directory = S_ISDIR(host.mode),
          .size = regular ? host.version.size : 0,
          .identity = host.identity,
          .version = host.version};
}

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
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
  const std::vector<std::string_view> components = PathComponents(path);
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
    EntryChoice choice(component, wild);
    while (const dirent* entry = ::readdir(listing)) choice.Offer(entry->d_name);
    ::closedir(listing);
    if (!choice.found()) return {"", last ? kFileNotFound : kPathNotFound};
    resolved = resolved.empty() ? choice.chosen() : Join(resolved, choice.chosen());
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

// Tidies `path` only where the kernel reaches the same file by the tidy
// name: "." components and repeated separators go, and ".." takes away the
// component before it only when that is a folder, not a link (through a
// link ".." is the parent of the link's target; past a missing folder the
// kernel reaches nothing). Above the root is the root. A trailing
// separator stays: it asks for a folder.
std::string TidyPath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  const auto joined = [absolute](const std::vector<std::string_view>& components) {
    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (i > 0) text += '/';
      text += components[i];
    }
    return text;
  };
  std::vector<std::string_view> kept;
  for (const std::string_view component : PathComponents(path)) {
    if (component == ".") continue;
    if (component == ".." && kept.empty() && absolute) continue;
    if (component == ".." && !kept.empty() && kept.back() != "..") {
      struct stat before;
      if (::lstat(joined(kept).c_str(), &before) == 0 && S_ISDIR(before.st_mode)) {
        kept.pop_back();
        continue;
      }
    }
    kept.push_back(component);
  }
  std::string tidy = joined(kept);
  if (tidy.empty()) return ".";
  if (path.size() > 1 && path.back() == '/' && tidy != "/" && kept.back() != "..") tidy += '/';
  return tidy;
}

}  // namespace

std::string ShownName(std::string_view host_name) { return std::string(host_name); }

std::string ExpandPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return TidyPath(path);
  // Tidied as typed, relative: looked at by an absolute name, a folder past
  // the host's limit on a whole name could not be told from a missing one.
  std::string relative = TidyPath(path);
  std::string full = WorkingDirectory();
  // Without a working directory the name stays relative rather than being
  // made to name something under the root.
  if (full.empty()) return relative;
  // The working directory's own components are folders, free of links:
  // a leading ".." takes one away.
  std::string_view rest = relative;
  while (rest == ".." || rest.starts_with("../")) {
    full.erase(std::max<std::size_t>(full.find_last_of('/'), 1));
    rest.remove_prefix(std::min<std::size_t>(rest.size(), 3));
  }
  if (rest == ".") rest = "";
  if (!rest.empty() && full.back() != '/') full += '/';
  return full += rest;
}

std::string NameToOpen(std::string_view path) { return TidyPath(path); }

bool IsReservedDevice(std::string_view) { return false; }

std::vector<std::string> ExpandFilePattern(std::string_view file) { return {std::string(file)}; }

std::optional<DirectoryEntry> ProbeEntry(std::string_view path) {
  HostStatus status;
  // The entry of exactly that name first, wildcards or not: it is the one
  // an open of the name reaches.
  if (!StatusOfPath(std::string(path), status)) {
    const std::string_view last_component = path.substr(path.find_last_of('/') + 1);
    if (!HasWildcard(last_component)) return std::nullopt;
    const Lookup lookup = Resolve(path, /*wildcards=*/true);
    if (lookup.error != kNoError || !StatusOfPath(lookup.path, status)) return std::nullopt;
  }
  DirectoryEntry entry;
  entry.modified = LocalTime(status.modified_seconds);
  entry.identity = status.identity;
  entry.version = status.version;
  if (S_ISDIR(status.mode)) {
    entry.attributes = kDirectoryAttribute;
    return entry;
  }
  entry.size = status.version.size;
  if (S_ISREG(status.mode)) {
    entry.attributes = kArchiveAttribute;
    if ((status.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      entry.attributes |= kReadOnlyAttribute;
    }
  }
  return entry;
}

// fstat gives the device with the rest: nothing to save by taking it.
int OpenForReading(std::string_view path, FileHandle& file, StreamWait wait, OpenFileStatus* status,
                   const FileIdentity*) {
  if (file.is_open()) return kTooManyOpenFiles;
  // Without waiting, O_NONBLOCK keeps a named pipe from hanging the open;
  // regular files ignore it.
  const int flags =
      O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait == StreamWait::kNoWait ? O_NONBLOCK : 0);
  const int fd = ::open(std::string(path).c_str(), flags);
  if (fd < 0) return errno == ENOENT ? MissingEntryCode(path) : DosCodeFromErrno(errno);
  HostStatus host;
  if (!StatusOfDescriptor(fd, host) || S_ISDIR(host.mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  if (status != nullptr) *status = OpenStatusOf(host);
  file.Adopt(HostFilePointer(new HostFile{.fd = fd}));
  return kNoError;
}

int ResolveName(std::string_view path, std::string& resolved) {
  struct stat status;
  if (::lstat(std::string(path).c_str(), &status) == 0) {
    resolved = path;
    return kNoError;
  }
  // A trailing separator asks for a folder: a file of that name is none.
  if (errno == ENOTDIR && path.ends_with('/')) return kPathNotFound;
  Lookup lookup = Resolve(path, /*wildcards=*/false);
  if (lookup.error == kNoError) resolved = std::move(lookup.path);
  return lookup.error;
}

int OpenStandardInput(FileHandle& file) {
  if (file.is_open()) return kTooManyOpenFiles;
  // A closed standard input is held by a stand-in open for writing only
  // (PrepareStandardStreams): either way, nothing to read.
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return kInvalidHandle;
  // Above the standard slots, whatever state they are in.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return DosCodeFromErrno(errno);
  file.Adopt(HostFilePointer(new HostFile{.fd = fd}));
  return kNoError;
}

int StatOpenFile(FileHandle& file, OpenFileStatus& status) {
  if (!file.is_open()) return kInvalidHandle;
  HostStatus host;
  if (!StatusOfDescriptor(file.host()->fd, host)) return DosCodeFromErrno(errno);
  status = OpenStatusOf(host);
  if (status.regular) {
    const off_t position = ::lseek(file.host()->fd, 0, SEEK_CUR);
    status.size = std::max<std::int64_t>(status.size - (position > 0 ? position : 0), 0);
  }
  return kNoError;
}

int ReadFile(FileHandle& file, char* buffer, std::size_t count, std::size_t& bytes_read) {
  bytes_read = 0;
  if (!file.is_open()) return kDiskReadError;
  const int fd = file.host()->fd;
  while (bytes_read < count) {
    const std::int64_t offset = file.offset();
    const ssize_t got = offset < 0 ? ::read(fd, buffer + bytes_read, count - bytes_read)
                                   : ::pread(fd, buffer + bytes_read, count - bytes_read,
                                             static_cast<off_t>(offset));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // A stream left non-blocking by whoever opened it: wait for its data
      // rather than take the pause for its end.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      // The run time has one number for every failed read.
      return kDiskReadError;
    }
    bytes_read += static_cast<std::size_t>(got);
    if (offset >= 0) file.set_offset(offset + got);
  }
  return kNoError;
}

int CloseFile(FileHandle& file) {
  const HostFilePointer host = file.Release();
  if (host == nullptr) return kInvalidHandle;
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(std::exchange(host->fd, -1)) != 0 && errno != EINTR) return DosCodeFromErrno(errno);
  return kNoError;
}

}  // namespace vintrell
