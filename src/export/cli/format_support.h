// Which of the formats that need a library this build has: the build leaves
// a format out where its library is missing (the Windows cross build), and
// asking for it is then a usage error that says so.
#ifndef VINTRELL_EXPORT_CLI_FORMAT_SUPPORT_H_
#define VINTRELL_EXPORT_CLI_FORMAT_SUPPORT_H_

namespace vintrell {

#ifdef VINTRELL_HAVE_SQLITE
inline constexpr bool kHaveSqlite = true;
#else
inline constexpr bool kHaveSqlite = false;
#endif

#ifdef VINTRELL_HAVE_XLSX
inline constexpr bool kHaveXlsx = true;
#else
inline constexpr bool kHaveXlsx = false;
#endif

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_FORMAT_SUPPORT_H_
