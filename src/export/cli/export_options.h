// The exporter's command line, read as option_parser.h reads it: its
// formats, modes and options, and the usage --help shows.
#ifndef VINTRELL_EXPORT_CLI_EXPORT_OPTIONS_H_
#define VINTRELL_EXPORT_CLI_EXPORT_OPTIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "completion/command_spelling.h"
#include "export/cli/option_parser.h"
#include "export/columns/export_columns.h"
#include "text/code_page.h"

namespace vintrell {

// Formats that need a library are left out of a build without it (the
// Windows cross build); asking for one is then a usage error that says so.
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

inline constexpr ModeSet kEveryMode = (1U << kModeCount) - 1;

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

// -f sql: what comes before the rows, and which database the SQL is for.
enum class SqlSchema { kCreate, kReplace, kNone };
enum class SqlDialect { kPortable, kPostgres, kMysql };
// MariaDB and MySQL key a row by Source as a VARCHAR of at most this many
// characters: four bytes each in utf8mb4, beside Record, within the 3072
// bytes an InnoDB key takes.
inline constexpr std::size_t kMaxMysqlSource = 760;
inline constexpr std::size_t kDefaultSqlBatch = 100;
inline constexpr std::size_t kMaxSqlBatch = 10000;

// -f sqlite, when the table is already in the database.
enum class TableConflict { kRefuse, kReplace, kAppend };

struct ExportOptions {
  ExportFormat format = ExportFormat::kJsonLines;
  CodePage encoding = CodePage::kCp437;
  std::vector<std::string> forums;  // GO words to keep; empty keeps all
  ColumnList columns = DefaultColumns(false);
  // CSV only.
  char delimiter = ',';
  bool bom = false;
  bool header = true;
  bool guard_formulas = false;
  std::string_view line_end = "\n";  // the format's own, unless --eol
  // SQL only: checked to be a plain identifier.
  std::string table = "forums";
  TableConflict table_conflict = TableConflict::kRefuse;
  SqlSchema schema = SqlSchema::kCreate;
  SqlDialect dialect = SqlDialect::kPortable;
  std::size_t batch = kDefaultSqlBatch;  // rows per INSERT
  NameStyle names = NameStyle::kAsLabelled;
  Mode mode = Mode::kExport;
  bool lenient = false;
  bool help = false;
  bool version = false;
  bool keep_going = false;         // several FILEs: keep the rest when one fails
  std::vector<std::string> files;  // an export and --check take several
  std::string output;              // -o: the file to write; empty: standard output

  bool operator==(const ExportOptions&) const = default;
};

// Where an option changes what is written: by Mode (export, --info,
// --fields, --check), the formats in which it has an effect. Anywhere else
// it is a usage error, so that no option is silently ignored.
using FormatsByMode = std::array<FormatSet, kModeCount>;

// An option of the exporter.
struct ExportOptionRow {
  OptionName name;
  std::string_view value_name;                 // as --help shows the value
  std::vector<std::string_view> (*choices)();  // null: not a choice
  FormatsByMode in;
  std::string_view help;  // its lines in --help, "\n" between them
  std::string (*apply)(std::string_view value, ExportOptions& options);
  bool shapes = true;  // false: a mode of its own, --help or --version
  bool late = false;   // taken once the others are
};

// In the order --help and messages list them.
std::span<const ExportOptionRow> ExportOptionRows();

// The options, or the reason they are not usable (`error` not empty).
struct [[nodiscard]] ParsedExportOptions {
  ExportOptions options;
  std::string error;
};

// Reads the arguments after the program name; each FILE but "-" is
// replaced by the files `expand` gives for it, when given: the host's
// expansion of a pattern (ExpandFilePattern), or a stand-in in tests.
ParsedExportOptions ParseExportOptions(
    std::span<const std::string_view> arguments,
    std::vector<std::string> (*expand)(std::string_view file) = nullptr);

// The exporter's command line as the shell completions offer it: every
// option this build takes, with the values of those that take a choice.
CommandSpelling ExportSpelling();

// The reason `name` cannot be a table name in the SQL output, or empty. A
// name is 1 to 63 ASCII letters, digits and underscores, not starting with
// a digit and not with sqlite_ (which SQLite keeps for itself): it goes into
// SQL, quoted, and nothing in it can end the quoting.
[[nodiscard]] std::string TableNameProblem(std::string_view name);

// --help for a build with or without the formats that need a library.
std::string ExportHelp(bool sqlite, bool xlsx);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_EXPORT_OPTIONS_H_
