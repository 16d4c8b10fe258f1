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

// What an output name reaches, as `>` would reach it: links followed to
// the file they lead to, which is replaced (the links stay links); a link
// that leads nowhere makes its target.
struct OutputTarget {
  enum class Kind { kMissing, kRegular, kDirectory, kOther };
  Kind kind = Kind::kMissing;
  // The name the file is made beside and renamed onto: the name as typed,
  // or the file its links lead to.
  std::string file;
  // The host forbids replacing it (Windows: a read-only file).
  bool read_only = false;
};

// Finds what `name` reaches. Returns kNoError, or the code of why the name
// cannot be followed (a loop of links, a file where a folder should be).
[[nodiscard]] int FindOutputTarget(std::string_view name, OutputTarget& target);

// The folder a file named `name` is made in, for messages: its folder
// part without the last separator (the root keeps its own), or "." for a
// bare name.
std::string FolderOfOutput(std::string_view name);

// A file made for writing beside `target`, in the same folder so that the
// rename at the end stays on one volume. It is created new (never an
// existing file's name) under a short hidden name. When the target exists
// it takes the target's permissions, owner, group, ACL and extended
// attributes where the process may set them, never wider access, and never
// the set-user-ID or set-group-ID bits; a new target gets what any new
// file gets. Removed when dropped uncommitted, and when the process is
// ended by an interrupt, a termination or a hang-up (Ctrl+C or a closed
// console on Windows).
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

  // Closes it and puts it in the target's place only if no file is there:
  // returns kFileExists, the file kept beside, when one appeared meanwhile.
  [[nodiscard]] int CommitNew();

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
