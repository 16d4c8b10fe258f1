// The host's own words for its error numbers, for the codes that the DOS
// error table has no row for.
#ifndef VINTRELL_PLATFORM_HOST_ERRORS_H_
#define VINTRELL_PLATFORM_HOST_ERRORS_H_

#include <string>

namespace vintrell {

// The system's text for the error `code`, as one line of UTF-8 without its
// closing full stop; empty when the host has none. On Windows a code is the
// system's own (GetLastError's, which DOS's codes are the first of), and the
// text is the system's message in the user's language. On POSIX every
// failure reaches the programs as a code of the DOS table: always empty.
std::string HostErrorText(int code);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_HOST_ERRORS_H_
