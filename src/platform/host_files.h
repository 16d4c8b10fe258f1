// Paths and files as a DOS program sees them, on a POSIX host.
//
// Names are looked up one component at a time the way DOS finds them: an
// entry whose name is exactly the component wins; otherwise the first entry,
// in byte order of names, that equals it with A to Z folded. Files copied
// from DOS are usually upper case while the lister shows paths in lower case,
// so FORUMS.DB must be found however it is typed.
//
// Every failure is returned as a DOS error code (error_codes.h), never thrown.
#ifndef VINTRELL_PLATFORM_HOST_FILES_H_
#define VINTRELL_PLATFORM_HOST_FILES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/date_time_text.h"

namespace vintrell {

// Makes `path` absolute against the working directory and normalises it
// lexically: "." and ".." components and repeated separators go, as DOS
// expands a name. A trailing separator is dropped. When the working
// directory cannot be had, `path` is normalised as it stands, its leading
// ".." kept, and left for the open to try; an empty path is then ".".
std::string ExpandPath(std::string_view path);

// DOS attribute bits.
inline constexpr std::uint8_t kReadOnlyAttribute = 0x01;
inline constexpr std::uint8_t kDirectoryAttribute = 0x10;
inline constexpr std::uint8_t kArchiveAttribute = 0x20;

// Which file an entry or an open handle is: the same pair means the same file,
// whatever name it was opened by.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the directory probe found for a path.
struct DirectoryEntry {
  std::int64_t size = 0;  // 0 for a directory
  std::uint8_t attributes = 0;
  DateTimeFields modified;  // local time
  FileIdentity identity;
};

// Finds the entry `path` names exactly, of any kind (ResolveName comes
// first). "*" and "?" in its last component match any run of characters and
// any one character, A to Z folded, with every folder looked up as above;
// the first match in byte order of names is taken ("." and ".." never
// match). Returns nothing when no entry matches.
std::optional<DirectoryEntry> ProbeEntry(std::string_view path);

struct OpenFileStatus;

// Whether an open waits for a stream (a named pipe, say) to have a writer
// and each read for its data, or takes what is there now.
enum class StreamWait { kNoWait, kWait };

// A file opened for reading. Closing is explicit, because its result is
// reported; a FileHandle that is destroyed open is closed silently.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool is_open() const { return fd_ >= 0; }

 private:
  friend int OpenForReading(std::string_view path, FileHandle& file, StreamWait wait);
  friend int OpenStandardInput(FileHandle& file);
  friend int StatOpenFile(FileHandle& file, OpenFileStatus& status);
  friend int SeekFile(FileHandle& file, std::int64_t offset);
  friend int ReadFile(FileHandle& file, char* buffer, std::size_t count, std::size_t& bytes_read);
  friend int CloseFile(FileHandle& file);

  int fd_ = -1;
  std::int64_t offset_ = -1;  // where pread reads next; -1 reads in sequence
};

// Finds the entry `path` names, looked up as above but without wildcards,
// and stores its real name in `resolved`. `path` is taken as typed: folding
// it first would find another file where names differ only in case. An
// entry that exists under the exact name wins even when it is a link to
// nothing. Returns kFileNotFound or kPathNotFound when there is no such
// entry, any other code when the folders could not be searched.
[[nodiscard]] int ResolveName(std::string_view path, std::string& resolved);

// Opens the file `path` names exactly (no lookup: ResolveName comes first),
// for reading only: a lister never needs more, and asking for more would
// refuse read-only files and media. A directory gives kAccessDenied.
[[nodiscard]] int OpenForReading(std::string_view path, FileHandle& file,
                                 StreamWait wait = StreamWait::kNoWait);

// Opens a handle on standard input, for reading in sequence.
[[nodiscard]] int OpenStandardInput(FileHandle& file);

struct OpenFileStatus {
  bool regular = false;  // a regular file, whose size is known up front
  // For a regular file, the bytes from where the handle stands to the end:
  // all of it for a file just opened, the rest for a standard input that a
  // caller has read from already.
  std::int64_t size = 0;
  FileIdentity identity;
};

[[nodiscard]] int StatOpenFile(FileHandle& file, OpenFileStatus& status);

// Positions `file` at byte `offset` from its start.
[[nodiscard]] int SeekFile(FileHandle& file, std::int64_t offset);

// Reads up to `count` bytes, fewer only at the end of the file, and stores
// how many arrived in `bytes_read`. Reads from the position SeekFile set,
// else in sequence (so pipes work too), waiting for a stream's data. Any
// failure is kDiskReadError.
[[nodiscard]] int ReadFile(FileHandle& file, char* buffer, std::size_t count,
                           std::size_t& bytes_read);

[[nodiscard]] int CloseFile(FileHandle& file);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_HOST_FILES_H_
