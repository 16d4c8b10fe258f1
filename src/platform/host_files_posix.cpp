// Paths and files on a POSIX host: the descriptors, stat, the directory
// listing and pread. The DOS name rules come from dos_names.h.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"

namespace vintrell {

struct HostFile {
  int fd = -1;
  std::int64_t offset = -1;  // where pread reads next; -1 reads in sequence
};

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

}  // namespace

std::string HostNameOfParameter(std::string_view parameter) { return std::string(parameter); }

std::string ShownName(std::string_view host_name) { return std::string(host_name); }

std::string ExpandPath(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    full = WorkingDirectory();
    // Without a working directory the name stays relative rather than
    // being made to name something under the root.
    if (!full.empty()) full += '/';
  }
  full += path;
  return NormalizePath(full);
}

std::string NameToOpen(std::string_view path) { return NormalizePath(path); }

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

FileHandle::FileHandle() = default;

FileHandle::~FileHandle() {
  if (host_ != nullptr) ::close(host_->fd);
}

void FileHandle::Adopt(std::unique_ptr<HostFile> host) { host_ = std::move(host); }

std::unique_ptr<HostFile> FileHandle::Release() { return std::move(host_); }

int OpenForReading(std::string_view path, FileHandle& file, StreamWait wait) {
  if (file.is_open()) return kTooManyOpenFiles;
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
  file.Adopt(std::make_unique<HostFile>(HostFile{.fd = fd}));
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
  if (file.is_open()) return kTooManyOpenFiles;
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return DosCodeFromErrno(errno);
  file.Adopt(std::make_unique<HostFile>(HostFile{.fd = fd}));
  return kNoError;
}

int StatOpenFile(FileHandle& file, OpenFileStatus& status) {
  if (!file.is_open()) return kInvalidHandle;
  struct stat host;
  if (::fstat(file.host()->fd, &host) != 0) return DosCodeFromErrno(errno);
  status.regular = S_ISREG(host.st_mode);
  status.size = 0;
  if (status.regular) {
    const off_t position = ::lseek(file.host()->fd, 0, SEEK_CUR);
    status.size = static_cast<std::int64_t>(host.st_size) - (position > 0 ? position : 0);
    if (status.size < 0) status.size = 0;
  }
  status.identity = {.volume = static_cast<std::uint64_t>(host.st_dev),
                     .index = static_cast<std::uint64_t>(host.st_ino)};
  return kNoError;
}

int SeekFile(FileHandle& file, std::int64_t offset) {
  // Kept and handed to pread: one system call fewer per block than lseek.
  if (!file.is_open() || offset < 0) return kDiskReadError;
  file.host()->offset = offset;
  return kNoError;
}

int ReadFile(FileHandle& file, char* buffer, std::size_t count, std::size_t& bytes_read) {
  bytes_read = 0;
  if (!file.is_open()) return kDiskReadError;
  HostFile& host = *file.host();
  while (bytes_read < count) {
    const ssize_t got = host.offset < 0 ? ::read(host.fd, buffer + bytes_read, count - bytes_read)
                                        : ::pread(host.fd, buffer + bytes_read, count - bytes_read,
                                                  static_cast<off_t>(host.offset));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // A stream left non-blocking by whoever opened it: wait for its data
      // rather than take the pause for its end.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{.fd = host.fd, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      // The run time has one number for every failed read.
      return kDiskReadError;
    }
    bytes_read += static_cast<std::size_t>(got);
    if (host.offset >= 0) host.offset += got;
  }
  return kNoError;
}

int CloseFile(FileHandle& file) {
  const std::unique_ptr<HostFile> host = file.Release();
  if (host == nullptr) return kInvalidHandle;
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(host->fd) != 0 && errno != EINTR) return DosCodeFromErrno(errno);
  return kNoError;
}

bool IsStandardOutput(FileHandle& file) {
  struct stat output;
  struct stat input;
  if (!file.is_open() || ::fstat(STDOUT_FILENO, &output) != 0 ||
      ::fstat(file.host()->fd, &input) != 0) {
    return false;
  }
  const bool read_back =
      S_ISREG(output.st_mode) || S_ISFIFO(output.st_mode) || S_ISBLK(output.st_mode);
  return read_back && output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

}  // namespace vintrell
