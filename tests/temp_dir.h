// Test-side: a fresh directory under the system's temporary folder, removed
// with everything in it when the TempDir goes. Made with the standard
// library only, so that it serves on every host.
#ifndef VINTRELL_TESTS_TEMP_DIR_H_
#define VINTRELL_TESTS_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace vintrell {

class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / ("vintrell-test-" + std::to_string(random() % 1'000'000'000'000));
      std::error_code error;
      // create_directory says false when the name is taken: try another.
      if (std::filesystem::create_directory(candidate, error)) {
        // The host's own spelling of the path, so that it reads as programs
        // show it (absolute, the host's separators).
        path_ = std::filesystem::absolute(candidate).make_preferred().string();
        return;
      }
    }
    std::abort();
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

#endif  // VINTRELL_TESTS_TEMP_DIR_H_
