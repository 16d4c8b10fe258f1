// Paths and files on a Windows host, where the DOS program's rules are
// native again: the file system folds case, GetFullPathNameW expands,
// FindFirstFileW probes (wildcards included), and GetLastError's codes are
// DOS codes. Host names are UTF-8; the system gets them as wide names.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/windows_text.h"
#include "text/text_helpers.h"

namespace vintrell {

struct HostFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

void CloseHostFileQuietly::operator()(HostFile* host) const {
  if (host->handle != INVALID_HANDLE_VALUE) ::CloseHandle(host->handle);
  delete host;
}

namespace {

// GetLastError's codes are DOS's own: they pass through, and the error
// table has their texts. A name the system refuses as invalid (a wildcard,
// say, which the open never expands) is not found, as DOS's open said.
int DosCodeFromLastError() {
  const DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS) return kDiskReadError;
  if (error == ERROR_INVALID_NAME) return kFileNotFound;
  // ERROR_NO_SUCH_DEVICE, which mingw's headers lack: wine's answer for a
  // socket in a folder, no file to open, as a folder is not.
  constexpr DWORD kNoSuchDevice = 433;
  if (error == kNoSuchDevice) return kAccessDenied;
  return static_cast<int>(error);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The length of the root of an expanded path: "C:\", "\\server\share\",
// "\\?\C:\" and the like, which keep their last separator.
std::size_t RootLength(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\ : past the second separator after the two.
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return 0;
}

DateTimeFields LocalTime(const FILETIME& written) {
  SYSTEMTIME utc{}, local{};
  // The local time of that day (its own daylight saving), as localtime does.
  if (!::FileTimeToSystemTime(&written, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  return {.year = local.wYear,
          .month = local.wMonth,
          .day = local.wDay,
          .hour = local.wHour,
          .minute = local.wMinute,
          .second = local.wSecond};
}

}  // namespace

std::string ShownName(std::string_view host_name) { return OemFromWide(WideFromUtf8(host_name)); }

std::string ExpandPath(std::string_view path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) wide = L".";
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  DWORD length =
      ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  }
  // Nothing to expand against: the name stands as typed, for the open to try.
  if (length == 0 || length >= buffer.size()) return std::string(path);
  std::wstring_view full(buffer.data(), length);
  // A trailing separator goes, as on DOS, except the root's own.
  while (full.size() > RootLength(full) && IsSeparator(full.back())) full.remove_suffix(1);
  return Utf8FromWide(full);
}

std::string NameToOpen(std::string_view path) { return ExpandPath(path); }

bool IsReservedDevice(std::string_view path) {
  // A named pipe may be called anything, AUX included; behind "\\?\" the
  // system takes names as they are, devices' names too.
  for (const std::string_view namespace_prefix : {"\\\\.\\pipe\\", "\\\\?\\"}) {
    if (path.size() >= namespace_prefix.size() &&
        EqualFolded(path.substr(0, namespace_prefix.size()), namespace_prefix)) {
      return false;
    }
  }
  return IsReservedDeviceName(path);
}

namespace {

// What a handle tells of its file.
struct HandleFacts {
  FileIdentity identity;
  FileVersion version;
  bool directory = false;
};

// FILE_INTERNAL_INFORMATION: the file's 64-bit index on its volume, the
// one GetFileInformationByHandle reports.
struct InternalInformation {
  LARGE_INTEGER index;
};

// What `handle` tells, through calls that each ask the file system one
// thing: under wine GetFileInformationByHandle asks for the volume's serial
// number every time, which cost more than the rest of a lister's load. With
// `same_volume_as`, a file reopened by a name whose volume is known takes
// that volume rather than ask again.
std::optional<HandleFacts> FactsOf(HANDLE handle, const FileIdentity* same_volume_as = nullptr) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
    return std::nullopt;
  }
  HandleFacts facts;
  // FILETIME's count of 100 ns steps, as a LARGE_INTEGER.
  facts.identity.birth = basic.CreationTime.QuadPart;
  facts.version = {.size = standard.EndOfFile.QuadPart,
                   .modified_ns = basic.LastWriteTime.QuadPart * 100};
  facts.directory = standard.Directory != FALSE;
  IO_STATUS_BLOCK io{};
  InternalInformation internal{};
  const bool indexed = ::NtQueryInformationFile(handle, &io, &internal, sizeof internal,
                                                FileInternalInformation) >= 0;
  if (indexed && same_volume_as != nullptr) {
    facts.identity.volume = same_volume_as->volume;
    facts.identity.index = static_cast<std::uint64_t>(internal.index.QuadPart);
    return facts;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return std::nullopt;
  facts.identity.volume = information.dwVolumeSerialNumber;
  facts.identity.index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return facts;
}

OpenFileStatus OpenStatusOf(const HandleFacts& facts) {
  return {.regular = true,
          .size = facts.version.size,
          .identity = facts.identity,
          .version = facts.version};
}

// Where the last component of `path` starts: past its last "\", "/" or
// drive colon.
std::size_t LastComponentStart(std::wstring_view path) {
  const std::size_t last = path.find_last_of(L"\\/:");
  return last == std::wstring_view::npos ? 0 : last + 1;
}

// `path` with its last component replaced by the name of the entry a search
// found: the entry itself, whatever else the name matches. A folder that
// compares names exactly (a case-sensitive one, as wine's can be) may hold
// FORUMS.DB and forums.db, and "Forums.db" matches both.
std::wstring FoundEntryPath(std::wstring_view path, const WIN32_FIND_DATAW& found) {
  std::wstring entry(path.substr(0, LastComponentStart(path)));
  entry += found.cFileName;
  return entry;
}

// The first entry FindFirstFileW finds for `path` that is not "." or "..".
std::optional<WIN32_FIND_DATAW> FindEntry(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  // As on DOS, "." and ".." are no match for a pattern.
  bool match = true;
  while (std::wstring_view(found.cFileName) == L"." ||
         std::wstring_view(found.cFileName) == L"..") {
    if (!::FindNextFileW(search, &found)) {
      match = false;
      break;
    }
  }
  ::FindClose(search);
  if (!match) return std::nullopt;
  return found;
}

// What the handle of `name` tells, read from a handle that asks for no
// access to its contents, so that files others hold open still tell; nothing
// when even that handle cannot be had (a pattern, say).
std::optional<HandleFacts> FactsOfName(const std::wstring& name) {
  HANDLE handle = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<HandleFacts> facts = FactsOf(handle);
  ::CloseHandle(handle);
  return facts;
}

}  // namespace

std::optional<DirectoryEntry> ProbeEntry(std::string_view path) {
  const std::wstring wide = WideFromUtf8(path);
  const std::optional<WIN32_FIND_DATAW> match = FindEntry(wide);
  if (!match) return std::nullopt;
  const WIN32_FIND_DATAW& found = *match;
  DirectoryEntry entry;
  // DOS's bits of the attribute byte: read-only, hidden, system, volume,
  // directory, archive (not Windows's "normal", 0x80, nor "device", 0x40).
  entry.attributes = static_cast<std::uint8_t>(found.dwFileAttributes & 0x3F);
  entry.modified = LocalTime(found.ftLastWriteTime);
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    entry.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) |
                                           found.nFileSizeLow);
  }
  // Identity and version as a handle sees them, which every load compares
  // with: a folder's entry for a file held open for writing can lag behind.
  // Where no handle tells them (a stream or a device: a FIFO or /dev/null
  // under wine), both stay unknown, as an open of it reports them, so that
  // the load refuses it as what it is rather than as a changed file.
  // Of the entry found, by its own name: the pattern, or a name that
  // matches more than one entry, could reach another file.
  if (const std::optional<HandleFacts> facts = FactsOfName(FoundEntryPath(wide, found))) {
    entry.identity = facts->identity;
    entry.version = facts->version;
  }
  return entry;
}

std::vector<std::string> ExpandFilePattern(std::string_view file) {
  const std::wstring wide = WideFromUtf8(file);
  const std::size_t last = LastComponentStart(wide);
  const bool pattern = wide.find_first_of(L"*?", last) != std::wstring::npos;
  if (!pattern || ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return {std::string(file)};
  }
  // The separators are ASCII, the same bytes in UTF-8 as in the wide name.
  const std::size_t separator = file.find_last_of("\\/:");
  const std::string folder(separator == std::string_view::npos ? std::string_view()
                                                               : file.substr(0, separator + 1));
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        names.push_back(Utf8FromWide(found.cFileName));
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) return {std::string(file)};
  // A to Z folded first, so that B.DB comes between a.db and c.db; bytes
  // then, so that the order never depends on the folder's.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto folded_less = [](char x, char y) { return LowerChar(x) < LowerChar(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) {
      return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) {
      return false;
    }
    return a < b;
  });
  for (std::string& name : names) name.insert(0, folder);
  return names;
}

int ResolveName(std::string_view path, std::string& resolved) {
  // The file system finds names as DOS did; only the entry's own name is
  // looked up, so that every open reaches the entry the probe finds, not a
  // twin whose name differs only in case. Wildcards are the probe's alone;
  // a name the search cannot find (a device, a pipe, a root, a missing
  // file) is left for the open to try or refuse.
  resolved = path;
  const std::wstring wide = WideFromUtf8(path);
  if (wide.find_first_of(L"*?", LastComponentStart(wide)) != std::wstring::npos) return kNoError;
  if (const std::optional<WIN32_FIND_DATAW> found = FindEntry(wide)) {
    resolved = Utf8FromWide(FoundEntryPath(wide, *found));
  }
  return kNoError;
}

int OpenForReading(std::string_view path, FileHandle& file, StreamWait, OpenFileStatus* status,
                   const FileIdentity* same_volume_as) {
  // A pipe's open never waits on Windows (it fails when busy), so both
  // ways of opening are one.
  if (file.is_open()) return kTooManyOpenFiles;
  const std::wstring wide = WideFromUtf8(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return DosCodeFromLastError();
  const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
  std::optional<HandleFacts> facts;
  if (disk && (!(facts = FactsOf(handle, same_volume_as)) || facts->directory)) {
    ::CloseHandle(handle);
    return kAccessDenied;
  }
  if (status != nullptr) *status = disk ? OpenStatusOf(*facts) : OpenFileStatus{};
  file.Adopt(HostFilePointer(new HostFile{.handle = handle}));
  return kNoError;
}

int OpenStandardInput(FileHandle& file) {
  if (file.is_open()) return kTooManyOpenFiles;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return kInvalidHandle;
  HANDLE own = INVALID_HANDLE_VALUE;
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, input, process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return DosCodeFromLastError();
  }
  file.Adopt(HostFilePointer(new HostFile{.handle = own}));
  return kNoError;
}

int StatOpenFile(FileHandle& file, OpenFileStatus& status) {
  if (!file.is_open()) return kInvalidHandle;
  status = OpenFileStatus{};
  // A pipe or a console is read in sequence, its size unknown.
  if (::GetFileType(file.host()->handle) != FILE_TYPE_DISK) return kNoError;
  const std::optional<HandleFacts> facts = FactsOf(file.host()->handle);
  if (!facts) return DosCodeFromLastError();
  status = OpenStatusOf(*facts);
  // The bytes from where the handle stands: a standard input may have been
  // read from already.
  LARGE_INTEGER position{};
  const LARGE_INTEGER none{};
  if (!::SetFilePointerEx(file.host()->handle, none, &position, FILE_CURRENT)) {
    position.QuadPart = 0;
  }
  status.size = status.size > position.QuadPart ? status.size - position.QuadPart : 0;
  return kNoError;
}

int ReadFile(FileHandle& file, char* buffer, std::size_t count, std::size_t& bytes_read) {
  bytes_read = 0;
  if (!file.is_open()) return kDiskReadError;
  const HANDLE handle = file.host()->handle;
  while (bytes_read < count) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - bytes_read, 1u << 30));
    DWORD got = 0;
    OVERLAPPED at{};
    const std::int64_t offset = file.offset();
    if (offset >= 0) {
      at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    }
    if (!::ReadFile(handle, buffer + bytes_read, wanted, &got,
                    offset >= 0 ? &at : nullptr)) {
      const DWORD error = ::GetLastError();
      // The end of a file read at an offset, and of a pipe whose writer
      // has gone.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      // The run time has one number for every failed read.
      return kDiskReadError;
    }
    if (got == 0) break;
    bytes_read += got;
    if (offset >= 0) file.set_offset(offset + got);
  }
  return kNoError;
}

int CloseFile(FileHandle& file) {
  const HostFilePointer host = file.Release();
  if (host == nullptr) return kInvalidHandle;
  if (!::CloseHandle(std::exchange(host->handle, INVALID_HANDLE_VALUE))) {
    return DosCodeFromLastError();
  }
  return kNoError;
}

}  // namespace vintrell
