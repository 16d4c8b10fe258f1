// Paths and files as a DOS program sees them, on any host. Each host's
// state and calls live in its own file (host_files_posix.cpp,
// host_files_windows.cpp), which the build picks; this header names no host
// type.
//
// A host name is the host's own spelling of a path, as the programs pass it
// around: its bytes on POSIX, UTF-8 on Windows (converted from and to the
// wide names the system takes).
//
// On POSIX, names are looked up one component at a time the way DOS finds
// them (dos_names.h): an entry whose name is exactly the component wins;
// otherwise the first entry, in byte order of names, that equals it with A to
// Z folded. Files copied from DOS are usually upper case while the lister
// shows paths in lower case, so FORUMS.DB must be found however it is typed.
// On Windows the file system folds case itself, as DOS did.
//
// Every failure is returned as a DOS error code (error_codes.h), never thrown.
#ifndef VINTRELL_PLATFORM_HOST_FILES_H_
#define VINTRELL_PLATFORM_HOST_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/date_time_text.h"

namespace vintrell {

// How a host name is shown among the records' texts: in their code page
// (the OEM code page on Windows; on POSIX the bytes as they are).
std::string ShownName(std::string_view host_name);

// Makes the host name `path` absolute against the working directory and
// tidies it, as DOS expands a name. On POSIX the tidy name reaches what the
// kernel reaches by the name as typed: "." components and repeated
// separators go, and ".." takes away the component before it only when
// that is a folder and not a link (a ".." after a link or a missing folder
// stays, for the kernel to resolve); a trailing separator stays. When the
// working directory cannot be had, `path` is tidied as it stands and left
// for the open to try; an empty path is then ".". On Windows the system
// expands it (GetFullPathNameW: drive letters, "\" and "/", UNC names).
std::string ExpandPath(std::string_view path);

// The host name to open `path` by, ExpandPath's being for messages. On
// POSIX `path` tidied as ExpandPath does but left relative when it is, so
// that a file under a working directory deeper than the host's limit on a
// whole name still opens; the two name the same file, the working
// directory being free of links. On Windows ExpandPath's name.
std::string NameToOpen(std::string_view path);

// True when the host opens `path` as one of the devices reserved in every
// folder (dos_names.h: AUX, COM1, NUL, ...), which are no files to read:
// on Windows, whatever the folder or extension (a named pipe's name aside);
// never on POSIX, where such names are files like any other.
bool IsReservedDevice(std::string_view path);

// DOS attribute bits.
inline constexpr std::uint8_t kReadOnlyAttribute = 0x01;
inline constexpr std::uint8_t kDirectoryAttribute = 0x10;
inline constexpr std::uint8_t kArchiveAttribute = 0x20;

// Which file an entry or an open handle is: the same identity means the same
// file, whatever name it was opened by. A file deleted and made again often
// gets the freed volume and index back, but not the birth.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  // When the file was made, in the host's units; 0 where the host does not
  // record it (then it is 0 on both sides of a comparison).
  std::int64_t birth = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Which state of a file's bytes: every write moves the modification time,
// and the size tells a truncation that the clock's grain might hide.
struct FileVersion {
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // nanoseconds since the host's epoch
  bool operator==(const FileVersion&) const = default;
};

// What the directory probe found for a path.
struct DirectoryEntry {
  std::int64_t size = 0;  // 0 for a directory
  std::uint8_t attributes = 0;
  DateTimeFields modified;  // local time
  // Which file it is, when the host can tell without opening it for reading.
  std::optional<FileIdentity> identity;
  FileVersion version;
};

// Finds the entry `path` names exactly, of any kind (ResolveName comes
// first). An entry of exactly that name wins, wildcard characters and all,
// since that is the file an open of the name reaches. Otherwise "*" and "?"
// in its last component match any run of characters and any one character,
// A to Z folded ("." and ".." never match), with every
// folder looked up as above. On POSIX the first match in byte order of names
// is taken; on Windows the first the system finds (FindFirstFileW), as DOS
// took the first in its directory. Returns nothing when no entry matches.
std::optional<DirectoryEntry> ProbeEntry(std::string_view path);

// The files a FILE given to the exporter stands for, since no Windows shell
// expands a pattern for the program: on Windows, when the last component of
// `file` holds "*" or "?" and no entry has that very name, the files (not
// folders) it matches (FindFirstFileW), in order of names with A to Z
// folded, each under `file`'s folder part as typed. `file` itself when it
// is no pattern or nothing matches, for the open to say so. On POSIX, where
// the shell expands patterns, always `file` as typed.
std::vector<std::string> ExpandFilePattern(std::string_view file);

// Whether an open waits for a stream (a named pipe, say) to have a writer
// and each read for its data, or takes what is there now.
enum class StreamWait { kNoWait, kWait };

// A host's open file: defined by each host's file, unknown elsewhere.
struct HostFile;

// Closes and frees a host's open file without a word: each host's own.
struct CloseHostFileQuietly {
  void operator()(HostFile* host) const;
};
using HostFilePointer = std::unique_ptr<HostFile, CloseHostFileQuietly>;

// A file opened for reading. Closing is explicit, because its result is
// reported; a FileHandle that is destroyed open is closed silently.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool is_open() const { return host_ != nullptr; }

  // For the host's file only: its state of the open file, or null.
  HostFile* host() const { return host_.get(); }
  // Takes `host` as the open file, read in sequence until SeekFile.
  void Adopt(HostFilePointer host) {
    host_ = std::move(host);
    offset_ = -1;
  }
  HostFilePointer Release() { return std::move(host_); }

  // Where the next read starts, from the file's start; -1 reads in sequence
  // (so pipes work too). Each read passes it to the host, which saves a
  // positioning call per read.
  std::int64_t offset() const { return offset_; }
  void set_offset(std::int64_t offset) { offset_ = offset; }

 private:
  HostFilePointer host_;
  std::int64_t offset_ = -1;
};

// Finds the entry `path` names, looked up as above but without wildcards,
// and stores its real name in `resolved`. `path` is taken as typed: folding
// it first would find another file where names differ only in case. An
// entry that exists under the exact name wins even when it is a link to
// nothing. Returns kFileNotFound or kPathNotFound when there is no such
// entry, any other code when the folders could not be searched. On Windows
// the system folds case itself: only the last component is replaced by the
// entry's own name, and a name no search finds stays as typed (kNoError).
[[nodiscard]] int ResolveName(std::string_view path, std::string& resolved);

// What an open handle is: a regular file (whose size is known up front) or
// a stream, which file, and which state of its bytes.
struct OpenFileStatus {
  bool regular = false;
  bool directory = false;  // a folder, as a standard input can be
  // For a regular file, the bytes from where the handle stands to the end:
  // all of it for a file just opened, the rest for a standard input that a
  // caller has read from already.
  std::int64_t size = 0;
  FileIdentity identity;
  FileVersion version;
};

// Opens the file `path` names exactly (no lookup: ResolveName comes first;
// no wildcards), for reading only: a lister never needs more, and asking for
// more would refuse read-only files and media. Others may read, write,
// rename and delete it meanwhile. A directory gives kAccessDenied. When
// `status` is given it is filled from the status the open takes anyway, so
// that an open and its check cost no more system calls than the open.
// `same_volume_as`, the identity of the file that an earlier open of this
// name found, lets the host take its volume rather than ask for it again
// (on Windows the volume's serial number, which costs most of an open
// under wine); a name reopened stays on its volume unless a folder of its
// path is swapped for a link meanwhile, and then the index, birth, size and
// time must all match too.
[[nodiscard]] int OpenForReading(std::string_view path, FileHandle& file,
                                 StreamWait wait = StreamWait::kNoWait,
                                 OpenFileStatus* status = nullptr,
                                 const FileIdentity* same_volume_as = nullptr);

// Opens a handle on standard input, for reading in sequence.
// A standard input that is closed, or open for writing only, is
// kInvalidHandle.
[[nodiscard]] int OpenStandardInput(FileHandle& file);

// The status of `file` as it is now.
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
