// Test-side: a fresh directory under the system's temporary folder, removed
// with everything in it when the TempDir goes.
#ifndef VINTRELL_PLATFORM_TEMP_DIR_H_
#define VINTRELL_PLATFORM_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vintrell {

class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "vintrell-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_TEMP_DIR_H_
