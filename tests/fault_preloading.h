// The environment that preloads the fault library (fault_injection.cpp) for
// a child run. ld.so splits LD_PRELOAD at blanks and colons and knows no
// escape, so a build folder with a blank in its path cannot be named there:
// the library goes by its file name alone, which ld.so then looks for along
// LD_LIBRARY_PATH, a list split at colons and semicolons only.
#ifndef VINTRELL_TESTS_FAULT_PRELOADING_H_
#define VINTRELL_TESTS_FAULT_PRELOADING_H_

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vintrell {

// `settings` with the preload added.
inline std::vector<std::string> Preloading(std::vector<std::string> settings) {
  const std::filesystem::path library = VINTRELL_FAULT_INJECTION;
  std::string search = "LD_LIBRARY_PATH=" + library.parent_path().string();
  if (const char* inherited = std::getenv("LD_LIBRARY_PATH"); inherited != nullptr) {
    search += std::string(":") + inherited;
  }
  settings.push_back(search);
  settings.push_back("LD_PRELOAD=" + library.filename().string());
  // The preloaded library comes ahead of the sanitizer's run time.
  settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  return settings;
}

// The environment that makes call `plan` (see fault_injection.cpp) fail.
inline std::vector<std::string> Failing(const std::string& plan) {
  return Preloading({"VINTRELL_FAIL=" + plan});
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_FAULT_PRELOADING_H_
