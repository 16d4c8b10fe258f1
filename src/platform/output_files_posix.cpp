// Files written beside their target on a POSIX host: mkstemp in the
// target's folder, then rename over it.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <cstring>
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
    case EEXIST:
      return kFileExists;
    default:
      return kDiskWriteError;
  }
}

// The folder part of `path`, with its separator; empty for a bare name.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The partial file a signal must remove. A handler may touch only what was
// set before it runs, so the name waits in static storage: one file at a
// time, set while the signals are held back.
char partial_name[PATH_MAX];
volatile sig_atomic_t partial_named = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemovePartialAndEnd(int signal_number) {
  if (partial_named != 0) ::unlink(partial_name);
  // Ended by the signal, as the shell expects of an interrupted program.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Holds the ending signals back while the name changes hands.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
    ::sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

void WatchPartial(const std::string& name) {
  if (name.size() >= sizeof partial_name) return;  // mkstemp had room; PATH_MAX is the bound
  const SignalsHeld held;
  std::memcpy(partial_name, name.c_str(), name.size() + 1);
  partial_named = 1;
  for (const int signal_number : kEndingSignals) {
    struct sigaction now {};
    // A signal the parent had ignored (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemovePartialAndEnd;
    sigemptyset(&handler.sa_mask);
    ::sigaction(signal_number, &handler, nullptr);
  }
}

// Copies the extended attributes of `from` onto `fd`, the ACL among them
// (system.posix_acl_access). Returns false when the ACL was there and could
// not be copied.
bool CopyExtendedAttributes(const std::string& from, int fd) {
#if !defined(__linux__)
  // Elsewhere (macOS, the web page's file system) the calls differ or are
  // missing, and the group bits are no ACL's mask: the mode alone is kept.
  static_cast<void>(from);
  static_cast<void>(fd);
  return true;
#else
  const ssize_t length = ::listxattr(from.c_str(), nullptr, 0);
  if (length <= 0) return true;
  std::vector<char> names(static_cast<std::size_t>(length));
  const ssize_t listed = ::listxattr(from.c_str(), names.data(), names.size());
  if (listed <= 0) return true;
  bool acl_kept = true;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const char* const name = names.data() + at;
    at += std::strlen(name) + 1;
    const bool acl = std::strcmp(name, "system.posix_acl_access") == 0;
    const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
    bool copied = false;
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
      copied =
          got >= 0 && ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) == 0;
    }
    if (acl && !copied) acl_kept = false;
  }
  return acl_kept;
#endif
}

// Gives the new file `fd` what the existing target `existing` has, as far
// as this process may, and never more: no set-ID bits, and no group's
// rights for a group other than the target's. `kept` is the mode it got.
int TakeRightsOf(const std::string& target, const struct stat& existing, int fd, mode_t& kept) {
  const bool owner_and_group = ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
  const bool group = owner_and_group || ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
  mode_t mode = existing.st_mode & 0777;
  if (!group) mode &= ~static_cast<mode_t>(070);
  kept = mode;
  if (::fchmod(fd, mode) != 0) return DosCodeOfWriteErrno(errno);
  // With an ACL, the group bits are its mask: uncopied, they could grant
  // the owning group more than its entry did.
  if (!CopyExtendedAttributes(target, fd) || !group) {
    kept = mode & ~static_cast<mode_t>(070);
    if (::fchmod(fd, kept) != 0) return DosCodeOfWriteErrno(errno);
  }
  return kNoError;
}

}  // namespace

int FindOutputTarget(std::string_view name, OutputTarget& target) {
  target = OutputTarget{};
  std::string file(name);
  // Links are followed as the kernel follows them, up to its own bound.
  for (int links = 0; links < 40; ++links) {
    struct stat entry;
    if (::lstat(file.c_str(), &entry) != 0) {
      if (errno != ENOENT) return DosCodeOfWriteErrno(errno);
      target.file = file;
      return kNoError;  // missing: an export makes it
    }
    if (!S_ISLNK(entry.st_mode)) {
      target.file = file;
      target.kind = S_ISREG(entry.st_mode)   ? OutputTarget::Kind::kRegular
                    : S_ISDIR(entry.st_mode) ? OutputTarget::Kind::kDirectory
                                             : OutputTarget::Kind::kOther;
      return kNoError;
    }
    // What the kernel reaches through the link, which need not be what
    // its text names (/proc/self/fd/1 is a pipe or a terminal).
    struct stat reached;
    if (::stat(file.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode)) {
      target.file = file;
      target.kind =
          S_ISDIR(reached.st_mode) ? OutputTarget::Kind::kDirectory : OutputTarget::Kind::kOther;
      return kNoError;
    }
    std::vector<char> text(PATH_MAX);
    const ssize_t length = ::readlink(file.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      return DosCodeOfWriteErrno(length < 0 ? errno : ENAMETOOLONG);
    }
    const std::string_view leads_to(text.data(), static_cast<std::size_t>(length));
    file =
        leads_to.starts_with('/') ? std::string(leads_to) : FolderOf(file) + std::string(leads_to);
  }
  return kPathNotFound;  // as the kernel says of a loop: ELOOP
}

void RemovePartialFile() {
  const SignalsHeld held;
  if (partial_named != 0) ::unlink(partial_name);
  partial_named = 0;
}

std::string FolderOfOutput(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(name.substr(0, slash == 0 ? 1 : slash));
}

int FileBeside::Create(std::string_view target) {
  Discard();
  target_ = target;
  mode_at_commit_ = -1;
  // Short and hidden: a target's name near the host's limit leaves no room
  // to name the partial file after it.
  std::string pattern = FolderOf(target) + ".vintrell-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = -1;
  {
    // An ending signal between the file's making and its watching would
    // leave it behind.
    const SignalsHeld held;
    fd = ::mkstemp(name.data());
    if (fd < 0) return DosCodeOfWriteErrno(errno);
    handle_ = fd;
    name_ = name.data();
    WatchPartial(name_);
  }
  // mkstemp makes it 0600; the export gets the target's rights, or those
  // of any new file under the umask.
  struct stat existing;
  int code = kNoError;
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode_t kept = 0;
    code = TakeRightsOf(target_, existing, fd, kept);
    // A library opens the file by its name to write it: a read-only
    // target's mode waits until the file is put in place.
    if (code == kNoError && (kept & S_IWUSR) == 0) {
      if (::fchmod(fd, kept | S_IWUSR) == 0) {
        mode_at_commit_ = static_cast<int>(kept);
      } else {
        code = DosCodeOfWriteErrno(errno);
      }
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) code = DosCodeOfWriteErrno(errno);
  }
  if (code != kNoError) Discard();
  return code;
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

int FileBeside::CloseForCommit() {
  if (const int closed = Close(); closed != kNoError) return closed;
  if (mode_at_commit_ >= 0 && ::chmod(name_.c_str(), static_cast<mode_t>(mode_at_commit_)) != 0) {
    return DosCodeOfWriteErrno(errno);
  }
  return kNoError;
}

int FileBeside::Commit() {
  if (const int closed = CloseForCommit(); closed != kNoError) {
    Discard();
    return closed;
  }
  int code = kNoError;
  {
    const SignalsHeld held;
    if (::rename(name_.c_str(), target_.c_str()) == 0) {
      partial_named = 0;
      name_.clear();
    } else {
      code = DosCodeOfWriteErrno(errno);
    }
  }
  if (code != kNoError) Discard();
  return code;
}

int FileBeside::CommitNew() {
  if (const int closed = CloseForCommit(); closed != kNoError) {
    Discard();
    return closed;
  }
  const SignalsHeld held;
  // A link to a new name fails when the name is taken, where a rename
  // would replace what appeared there.
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    partial_named = 0;
    name_.clear();
    return kNoError;
  }
  const bool tried = errno != EINVAL && errno != ENOSYS;  // else a file system without it
#else
  const bool tried = false;
#endif
  if (tried || ::link(name_.c_str(), target_.c_str()) != 0) {
    const int code = DosCodeOfWriteErrno(errno);
    if (code != kFileExists) Discard();
    return code;
  }
  ::unlink(name_.c_str());
  partial_named = 0;
  name_.clear();
  return kNoError;
}

void FileBeside::Discard() {
  (void)Close();
  if (!name_.empty()) {
    const SignalsHeld held;
    ::unlink(name_.c_str());
    partial_named = 0;
  }
  name_.clear();
}

}  // namespace vintrell
