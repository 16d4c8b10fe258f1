// Test-side: preloaded into a program under test, it makes one call fail
// as the disk or the system would. VINTRELL_FAIL names the call, which of
// its calls fails (counting from 1) and the errno it fails with:
//   VINTRELL_FAIL=pread:2:5    the second pread fails with EIO
// Calls: read, pread (pread64 counts as pread), opendir.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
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
  if (end != nullptr && *end == ':')
    plan.error = static_cast<int>(std::strtol(end + 1, nullptr, 10));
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

}  // namespace

extern "C" {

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

DIR* opendir(const char* name) {
  if (FailsNow("opendir")) return nullptr;
  static const auto real = Next<DIR* (*)(const char*)>("opendir");
  return real(name);
}

}  // extern "C"
