// Windows only: the conversions between the system's wide names and the
// programs' bytes. Used by the *_windows.cpp files alone.
#ifndef VINTRELL_PLATFORM_WINDOWS_TEXT_H_
#define VINTRELL_PLATFORM_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

namespace vintrell {

// UTF-8 (host names) to wide and back. Ill-formed input becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The OEM code page (the records' texts) to wide and back. A character the
// page lacks becomes "?", never a look-alike.
std::string OemFromWide(std::wstring_view text);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_WINDOWS_TEXT_H_
