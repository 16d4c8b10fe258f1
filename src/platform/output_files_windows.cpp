// Files written beside their target on Windows: a new file made with
// CREATE_NEW in the target's folder, then moved over it.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/error_codes.h"
#include "platform/output_files.h"
#include "platform/windows_text.h"

namespace vintrell {
namespace {

// GetLastError's codes are DOS's own and pass through.
int DosCodeOfLastWriteError() {
  // Must run straight after the failing call, as a later system call can replace the thread's last
  // error. An unset error still yields a nonzero code, so no failure reads as success.
  const DWORD error = ::GetLastError();
  return error == ERROR_SUCCESS ? kDiskWriteError : static_cast<int>(error);
}

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The partial file the console's Ctrl+C or close must remove. The handler
// runs on a thread of its own while the program may be anywhere, so the
// name waits in static storage, guarded by a lock: one file at a time.
SRWLOCK partial_lock = SRWLOCK_INIT;
wchar_t partial_name[32768];
bool partial_named = false;

BOOL WINAPI RemovePartialOnConsoleEnd(DWORD) {
  ::AcquireSRWLockExclusive(&partial_lock);
  if (partial_named) {
    // Hidden is no bar to deletion; read-only would be, and it is never set.
    ::DeleteFileW(partial_name);
    partial_named = false;
  }
  ::ReleaseSRWLockExclusive(&partial_lock);
  return FALSE;  // and the default handler ends the process
}

void WatchPartial(const std::wstring& name) {
  static const bool installed = ::SetConsoleCtrlHandler(RemovePartialOnConsoleEnd, TRUE) != 0;
  static_cast<void>(installed);
  if (name.size() >= std::size(partial_name)) return;
  ::AcquireSRWLockExclusive(&partial_lock);
  std::copy(name.begin(), name.end(), partial_name);
  partial_name[name.size()] = L'\0';
  partial_named = true;
  ::ReleaseSRWLockExclusive(&partial_lock);
}

void ForgetPartial() {
  ::AcquireSRWLockExclusive(&partial_lock);
  partial_named = false;
  ::ReleaseSRWLockExclusive(&partial_lock);
}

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
    // Hidden while it is written, as on POSIX the leading dot hides it.
    const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(handle);
      name_ = name;
      WatchPartial(WideFromUtf8(name_));
      return kNoError;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return DosCodeOfLastWriteError();
  }
  return kAccessDenied;
}

int FileBeside::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB.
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
  // Cleared before the close, so that the Discard after a failed close does not close the handle
  // twice.
  handle_ = -1;
  return ::CloseHandle(handle) ? kNoError : DosCodeOfLastWriteError();
}

int FileBeside::Commit() {
  if (const int closed = Close(); closed != kNoError) {
    Discard();
    return closed;
  }
  const std::wstring made = WideFromUtf8(name_);
  const std::wstring target = WideFromUtf8(target_);
  // An existing target is replaced by ReplaceFileW, which gives the new
  // file the old one's attributes, ACL and streams; a new one is moved in,
  // shown as any new file is.
  bool placed = ::ReplaceFileW(target.c_str(), made.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  if (!placed && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    placed = ::SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_NORMAL) &&
             ::MoveFileExW(made.c_str(), target.c_str(), 0);
  }
  if (!placed) {
    const int code = DosCodeOfLastWriteError();
    Discard();
    return code;
  }
  ForgetPartial();
  name_.clear();
  return kNoError;
}

int FileBeside::CommitNew() {
  if (const int closed = Close(); closed != kNoError) {
    Discard();
    return closed;
  }
  // Without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile stays.
  const std::wstring made = WideFromUtf8(name_);
  if (!::SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_NORMAL) ||
      !::MoveFileExW(made.c_str(), WideFromUtf8(target_).c_str(), 0)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return kFileExists;
    const int code = error == ERROR_SUCCESS ? kDiskWriteError : static_cast<int>(error);
    Discard();
    return code;
  }
  ForgetPartial();
  name_.clear();
  return kNoError;
}

void FileBeside::Discard() {
  (void)Close();
  if (!name_.empty()) {
    ForgetPartial();
    ::DeleteFileW(WideFromUtf8(name_).c_str());
  }
  name_.clear();
}

}  // namespace vintrell
