// Files written beside their target on Windows: a new file made with
// CREATE_NEW in the target's folder, then moved over it.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/error_codes.h"
#include "platform/output_files.h"
#include "platform/windows_text.h"

namespace vintrell {
namespace {

// GetLastError's codes are DOS's own and pass through.
int DosCodeOfLastWriteError() {
  const DWORD error = ::GetLastError();
  return error == ERROR_SUCCESS ? kDiskWriteError : static_cast<int>(error);
}

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

int FindOutputTarget(std::string_view name, OutputTarget& target) {
  target = OutputTarget{};
  target.file = name;
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? kNoError : static_cast<int>(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    target.kind = OutputTarget::Kind::kDirectory;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    target.kind = OutputTarget::Kind::kOther;
  } else {
    target.kind = OutputTarget::Kind::kRegular;
    target.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  return kNoError;
}

std::string FolderOfOutput(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string(".") : std::string(name.substr(0, slash));
}

int FileBeside::Create(std::string_view target) {
  Discard();
  target_ = target;
  const std::size_t slash = target.find_last_of("\\/");
  const std::string folder =
      slash == std::string_view::npos ? std::string() : std::string(target.substr(0, slash + 1));
  // A short name of this process's own (a target's name near the limit
  // leaves no room for more); another's export takes the next free one.
  const std::string stem = folder + ".vintrell-" + std::to_string(::GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(handle);
      name_ = name;
      return kNoError;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return DosCodeOfLastWriteError();
  }
  return kAccessDenied;
}

int FileBeside::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(HandleOf(handle_), bytes.data(), piece, &written, nullptr)) {
      return DosCodeOfLastWriteError();
    }
    bytes.remove_prefix(written);
  }
  return kNoError;
}

int FileBeside::Close() {
  if (handle_ == -1) return kNoError;
  const HANDLE handle = HandleOf(handle_);
  handle_ = -1;
  return ::CloseHandle(handle) ? kNoError : DosCodeOfLastWriteError();
}

int FileBeside::Commit() {
  if (const int closed = Close(); closed != kNoError) {
    Discard();
    return closed;
  }
  if (!::MoveFileExW(WideFromUtf8(name_).c_str(), WideFromUtf8(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
    const int code = DosCodeOfLastWriteError();
    Discard();
    return code;
  }
  name_.clear();
  return kNoError;
}

int FileBeside::CommitNew() {
  if (const int closed = Close(); closed != kNoError) {
    Discard();
    return closed;
  }
  // Without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile stays.
  if (!::MoveFileExW(WideFromUtf8(name_).c_str(), WideFromUtf8(target_).c_str(), 0)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return kFileExists;
    const int code = error == ERROR_SUCCESS ? kDiskWriteError : static_cast<int>(error);
    Discard();
    return code;
  }
  name_.clear();
  return kNoError;
}

void FileBeside::Discard() {
  (void)Close();
  if (!name_.empty()) ::DeleteFileW(WideFromUtf8(name_).c_str());
  name_.clear();
}

}  // namespace vintrell
