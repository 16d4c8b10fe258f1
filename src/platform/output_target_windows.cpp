// The output rule on Windows: volume serial and file index of disk files.
// Only disk files are compared: a console, NUL or a pipe feeds nothing
// back through a name.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/output_target.h"
#include "platform/windows_text.h"

namespace vintrell {
namespace {

struct DiskFile {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const DiskFile&) const = default;
};

std::optional<DiskFile> DiskFileOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      ::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information)) {
    return std::nullopt;
  }
  return DiskFile{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                  information.nFileIndexLow};
}

// Through a handle that asks for no access to the contents; a device
// namespace name (a pipe, a port) is never opened.
std::optional<DiskFile> DiskFileNamed(std::string_view name) {
  if (name.starts_with("\\\\.\\") || name.starts_with("//./")) return std::nullopt;
  const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<DiskFile> file = DiskFileOf(handle);
  ::CloseHandle(handle);
  return file;
}

}  // namespace

bool IsAlsoTheOutput(std::string_view input, std::string_view target) {
  const std::optional<DiskFile> read =
      input == "-" ? DiskFileOf(::GetStdHandle(STD_INPUT_HANDLE)) : DiskFileNamed(input);
  if (!read) return false;
  return IsAlsoTheOutput(
      FileIdentity{.volume = read->volume,
                   .index = (static_cast<std::uint64_t>(read->index_high) << 32) | read->index_low},
      target);
}

bool IsAlsoTheOutput(const FileIdentity& input, std::string_view target) {
  const std::optional<DiskFile> written =
      target.empty() ? DiskFileOf(::GetStdHandle(STD_OUTPUT_HANDLE)) : DiskFileNamed(target);
  return written && input.volume == written->volume &&
         input.index ==
             ((static_cast<std::uint64_t>(written->index_high) << 32) | written->index_low);
}

}  // namespace vintrell
