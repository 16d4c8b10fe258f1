// The exporter's formats and modes: a row per format says all the command
// line and the commands need to know of it.
#ifndef VINTRELL_EXPORT_CLI_FORMAT_TABLE_H_
#define VINTRELL_EXPORT_CLI_FORMAT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/cli/format_support.h"

namespace vintrell {

// kText is --check's and --fields' own, and their default.
enum class ExportFormat : std::uint8_t { kJsonLines, kJson, kCsv, kSql, kSqlite, kXlsx, kText };

// What the exporter does: the option that chooses it, or an export.
enum class Mode : std::uint8_t { kExport, kInfo, kFields, kCheck };
inline constexpr std::size_t kModeCount = 4;

using FormatSet = std::uint8_t;  // a bit per ExportFormat
constexpr FormatSet Bit(ExportFormat format) {
  return static_cast<FormatSet>(1U << static_cast<unsigned>(format));
}
inline constexpr FormatSet kEveryFormat = 0xFF;
using ModeSet = std::uint8_t;  // a bit per Mode
constexpr ModeSet Bit(Mode mode) { return static_cast<ModeSet>(1U << static_cast<unsigned>(mode)); }

struct FormatRow {
  std::string_view name;  // as -f takes it
  ExportFormat format;
  bool built;                 // false: its library was missing from this build
  std::string_view library;   // what a build without it lacks
  bool writes_file;           // through its library, into -o's file: never standard output
  std::string_view line_end;  // unless --eol: RFC 4180's for CSV, LF for the rest
  ModeSet modes;              // the modes that write it
  // A format that writes a file: what --help calls it, and the file.
  std::string_view help_as{};
  std::string_view help_file{};
};

inline constexpr ModeSet kEveryMode =
    Bit(Mode::kExport) | Bit(Mode::kInfo) | Bit(Mode::kFields) | Bit(Mode::kCheck);

// In the order -f's errors and the completions list them.
inline constexpr FormatRow kFormatRows[] = {
    {"jsonl", ExportFormat::kJsonLines, true, "", false, "\n", kEveryMode},
    {"json", ExportFormat::kJson, true, "", false, "\n", kEveryMode},
    {"csv", ExportFormat::kCsv, true, "", false, "\r\n", kEveryMode},
    {"sql", ExportFormat::kSql, true, "", false, "\n", Bit(Mode::kExport) | Bit(Mode::kFields)},
    {"sqlite", ExportFormat::kSqlite, kHaveSqlite, "the SQLite library", true, "\n",
     Bit(Mode::kExport), "an SQLite database", "a database file"},
    {"xlsx", ExportFormat::kXlsx, kHaveXlsx, "libxlsxwriter", true, "\n", Bit(Mode::kExport),
     "an xlsx spreadsheet", "a spreadsheet"},
    {"text", ExportFormat::kText, true, "", false, "\n", Bit(Mode::kFields) | Bit(Mode::kCheck)},
};

constexpr const FormatRow& FormatRowOf(ExportFormat format) {
  for (const FormatRow& row : kFormatRows) {
    if (row.format == format) return row;
  }
  return kFormatRows[0];
}

struct ModeRow {
  std::string_view name;  // as messages say it
  ExportFormat default_format;
};
inline constexpr ModeRow kModeRows[kModeCount] = {
    {"an export", ExportFormat::kJsonLines},
    {"--info", ExportFormat::kJsonLines},
    {"--fields", ExportFormat::kText},
    {"--check", ExportFormat::kText},
};

constexpr FormatSet FormatsOf(Mode mode) {
  FormatSet formats = 0;
  for (const FormatRow& row : kFormatRows) {
    if ((row.modes & Bit(mode)) != 0) formats |= Bit(row.format);
  }
  return formats;
}

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_FORMAT_TABLE_H_
