// The system's message for an error number, from FormatMessageW.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string_view>

#include "platform/host_errors.h"
#include "platform/windows_text.h"

namespace vintrell {

std::string HostErrorText(int code) {
  if (code <= 0) return std::string();
  wchar_t buffer[512];
  // No inserts: a message with %1 in it keeps the marker rather than read
  // arguments that were never given.
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(code), 0, buffer,
                                        static_cast<DWORD>(std::size(buffer)), nullptr);
  std::wstring_view text(buffer, length);
  // The system ends its messages with a full stop and CR LF; a message line
  // ends where the reason does. A message of several lines becomes one.
  std::wstring line;
  for (const wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      if (!line.empty() && line.back() != L' ') line += L' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && (line.back() == L' ' || line.back() == L'.')) line.pop_back();
  return Utf8FromWide(line);
}

}  // namespace vintrell
