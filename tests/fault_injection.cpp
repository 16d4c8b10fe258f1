// Test-side: preloaded into a program under test, it makes one call fail
// as the disk or the system would. VINTRELL_FAIL names the call, which of
// its calls fails (counting from 1) and the errno it fails with:
//   VINTRELL_FAIL=pread:2:5    the second pread fails with EIO
// Calls: read, pread (pread64 counts as pread), opendir, write, pwrite
// (pwrite64 counts as pwrite), rename.
// A program built with _FORTIFY_SOURCE calls the checked entry points
// (__open_2, __read_chk...) instead; they count as their plain calls.
//
// VINTRELL_SWAP=FROM|TO renames FROM over TO just before the first open of
// TO: another file put in place between two looks at the same name.
//
// VINTRELL_SIGNAL_AFTER_MKSTEMP=N raises signal N as soon as mkstemp has
// made its file: an interrupt at the first moment a partial file exists.
//
// VINTRELL_TRACE_READ_OPENS=PATH writes "opened PATH for reading" to
// standard error at each open of PATH for reading only: how often a
// program opens a file it must open once.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Plan {
  char call[16] = {};
  long nth = 0;
  int error = 0;
};

Plan ReadPlan() {
  Plan plan;
  const char* text = std::getenv("VINTRELL_FAIL");
  if (text == nullptr) return plan;
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr || static_cast<std::size_t>(colon - text) >= sizeof plan.call) return plan;
  std::memcpy(plan.call, text, static_cast<std::size_t>(colon - text));
  char* end = nullptr;
  plan.nth = std::strtol(colon + 1, &end, 10);
  if (end != nullptr && *end == ':') {
    plan.error = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  }
  return plan;
}

// True when this call of `call` is the one to fail; counts it.
bool FailsNow(const char* call) {
  static const Plan plan = ReadPlan();
  static long calls = 0;
  if (std::strcmp(plan.call, call) != 0) return false;
  if (++calls != plan.nth) return false;
  errno = plan.error;
  return true;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Does the VINTRELL_SWAP rename when `path` is its TO, once.
void SwapBeforeOpening(const char* path) {
  static bool done = false;
  const char* swap = std::getenv("VINTRELL_SWAP");
  if (done || swap == nullptr) return;
  const char* bar = std::strchr(swap, '|');
  if (bar == nullptr || std::strcmp(bar + 1, path) != 0) return;
  char from[4096];
  const auto length = static_cast<std::size_t>(bar - swap);
  if (length >= sizeof from) return;
  std::memcpy(from, swap, length);
  from[length] = '\0';
  done = true;
  std::rename(from, path);
}

void TraceReadOpen(const char* path, int flags) {
  const char* traced = std::getenv("VINTRELL_TRACE_READ_OPENS");
  if (traced == nullptr || std::strcmp(traced, path) != 0 || (flags & O_ACCMODE) != O_RDONLY) {
    return;
  }
  char line[4200];
  const int length = std::snprintf(line, sizeof line, "opened %s for reading\n", path);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    static const auto real_write = Next<ssize_t (*)(int, const void*, size_t)>("write");
    real_write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
}

int OpenWith(const char* real_name, const char* path, int flags, va_list rest) {
  SwapBeforeOpening(path);
  TraceReadOpen(path, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
  static const auto real_open = Next<int (*)(const char*, int, ...)>("open");
  static const auto real_open64 = Next<int (*)(const char*, int, ...)>("open64");
  const auto real = std::strcmp(real_name, "open") == 0 ? real_open : real_open64;
  return real(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = OpenWith("open", path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = OpenWith("open64", path, flags, rest);
  va_end(rest);
  return fd;
}

// What _FORTIFY_SOURCE calls when the flags are not known at compile time.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
int __open_2(const char* path, int flags) {
  SwapBeforeOpening(path);
  TraceReadOpen(path, flags);
  static const auto real = Next<int (*)(const char*, int)>("__open_2");
  return real(path, flags);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier)
int __open64_2(const char* path, int flags) {
  SwapBeforeOpening(path);
  TraceReadOpen(path, flags);
  static const auto real = Next<int (*)(const char*, int)>("__open64_2");
  return real(path, flags);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (FailsNow("read")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (FailsNow("pread")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  if (FailsNow("pread")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  return real(fd, buffer, count, offset);
}

// What _FORTIFY_SOURCE calls when the buffer's size is known.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
ssize_t __read_chk(int fd, void* buffer, size_t count, size_t room) {
  if (FailsNow("read")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
  return real(fd, buffer, count, room);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier)
ssize_t __pread_chk(int fd, void* buffer, size_t count, off_t offset, size_t room) {
  if (FailsNow("pread")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t, size_t)>("__pread_chk");
  return real(fd, buffer, count, offset, room);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier)
ssize_t __pread64_chk(int fd, void* buffer, size_t count, off_t offset, size_t room) {
  if (FailsNow("pread")) return -1;
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t, size_t)>("__pread64_chk");
  return real(fd, buffer, count, offset, room);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  // Standard error stays open for the messages that tell of the failure.
  if (fd != STDERR_FILENO && FailsNow("write")) return -1;
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (FailsNow("pwrite")) return -1;
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  if (FailsNow("pwrite")) return -1;
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return real(fd, buffer, count, offset);
}

int rename(const char* from, const char* to) noexcept {
  if (FailsNow("rename")) return -1;
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int mkstemp(char* pattern) {
  static const auto real = Next<int (*)(char*)>("mkstemp");
  const int fd = real(pattern);
  if (const char* signal_number = std::getenv("VINTRELL_SIGNAL_AFTER_MKSTEMP");
      fd >= 0 && signal_number != nullptr) {
    std::raise(std::atoi(signal_number));
  }
  return fd;
}

int mkstemp64(char* pattern) { return mkstemp(pattern); }

DIR* opendir(const char* name) {
  if (FailsNow("opendir")) return nullptr;
  static const auto real = Next<DIR* (*)(const char*)>("opendir");
  return real(name);
}

}  // extern "C"
