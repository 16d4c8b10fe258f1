// Which of the formats that need a library this build has: the build leaves
// a format out where its library is missing (the Windows cross build), and
// asking for it is then a usage error that says so.
#ifndef VINTRELL_EXPORT_FORMAT_SUPPORT_H_
#define VINTRELL_EXPORT_FORMAT_SUPPORT_H_

#include <string_view>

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

// The formats of an export in this build, as a usage error lists them.
inline constexpr std::string_view kExportFormatList =
    kHaveSqlite && kHaveXlsx ? "jsonl, json, csv, sql, sqlite or xlsx"
    : kHaveSqlite            ? "jsonl, json, csv, sql or sqlite"
    : kHaveXlsx              ? "jsonl, json, csv, sql or xlsx"
                             : "jsonl, json, csv or sql";

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMAT_SUPPORT_H_
