// Files the exporter writes: made beside their target under a name of
// their own and put in its place only once they are whole, so that a failed
// export leaves no half-written file and the target stays as it was until
// then. The header names no host type; each host's calls live in
// output_files_posix.cpp and output_files_windows.cpp.
//
// Every failure is returned as a DOS error code (error_codes.h).
#ifndef VINTRELL_PLATFORM_OUTPUT_FILES_H_
#define VINTRELL_PLATFORM_OUTPUT_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vintrell {

// A file made for writing beside `target`, in the same folder so that the
// rename at the end stays on one volume. It is created new (never an
// existing file's name), with the permissions the target has when it
// exists, else those a new file gets. Removed when dropped uncommitted.
class FileBeside {
 public:
  FileBeside() = default;
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() { Discard(); }

  [[nodiscard]] int Create(std::string_view target);

  // Writes all of `bytes`. REQUIRES: Create succeeded.
  [[nodiscard]] int Write(std::string_view bytes);

  // Closes the handle and leaves the file for another writer to open by
  // name() (a library that opens files itself).
  [[nodiscard]] int Close();

  // Closes it and puts it in the target's place, replacing the target.
  [[nodiscard]] int Commit();

  // Closes and removes it, if it is still there.
  void Discard();

  const std::string& name() const { return name_; }
  bool exists() const { return !name_.empty(); }

 private:
  std::intptr_t handle_ = -1;  // the host's descriptor or handle; -1: closed
  std::string name_;           // empty: none made, or committed, or removed
  std::string target_;
};

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_OUTPUT_FILES_H_
