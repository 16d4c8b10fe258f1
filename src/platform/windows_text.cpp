// The wide-name conversions of the Windows host.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "platform/windows_text.h"

#include <windows.h>

namespace vintrell {
namespace {

std::wstring ToWide(UINT page, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int count = ::MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(page, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string FromWide(UINT page, std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // No best fit: a look-alike ("O" for "\u00D3", "c" for a full-width "c")
  // would name another file or turn on an option; the page's "?" does not.
  // UTF-8 takes no flags, and has every character anyway.
  const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int count =
      ::WideCharToMultiByte(page, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(page, flags, text.data(), size, bytes.data(), count, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) { return ToWide(CP_UTF8, text); }
std::string Utf8FromWide(std::wstring_view text) { return FromWide(CP_UTF8, text); }
std::string OemFromWide(std::wstring_view text) { return FromWide(CP_OEMCP, text); }

}  // namespace vintrell
