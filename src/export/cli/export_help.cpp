#include "export/cli/export_help.h"

#include <string_view>

namespace vintrell {
namespace {

constexpr std::string_view kUsage =
    "usage: vintrell-export [OPTIONS] FILE...\n"
    "       vintrell-export --fields [-f text|jsonl|json|csv|sql] [-o OUTPUT]\n"
    "       vintrell-export --check [-f text|jsonl|json|csv] [-o OUTPUT] FILE...\n"
    "Writes the forums of FORUMS.DB files (each FILE, or - for standard input) as\n"
    "JSON Lines, JSON, CSV or SQL in UTF-8 on standard output";

constexpr std::string_view kCommonOptions =
    "  -e, --encoding PAGE    code page of the file's texts: cp437 (default), cp850,\n"
    "                         cp852, cp865, cp866 or latin1\n"
    "      --forum LIST       only forums whose GO word is one of LIST, a comma list;\n"
    "                         compared as exported (decoded with --encoding),\n"
    "                         A-Z folded; repeatable\n"
    "      --columns LIST     these columns only, in this order (see --fields)\n"
    "      --raw              add Raw, the whole 640-byte record as hex\n"
    "      --names snake      keys and column names as forum_name, purge_by_code, ...\n"
    "      --fields           the fields of a record instead of a file's records:\n"
    "                         -f text (default), jsonl, json, csv; with -f sql the\n"
    "                         CREATE TABLE\n"
    "      --info             a summary of the file instead of its records\n"
    "      --lenient          export the whole records of a file with bytes left over\n"
    "      --keep-going       keep the other FILEs' records when one is skipped (SQL\n"
    "                         and -o keep none by default)\n"
    "      --check            findings instead of records: lengths past their room,\n"
    "                         flags not 0 or 1, codes outside their table, bytes\n"
    "                         other than 0 past a text or where no field reads,\n"
    "                         control bytes in texts, empty forum names or GO words,\n"
    "                         shared GO words and GO words with a blank, bytes left\n"
    "                         over, no records; -f text (default), jsonl, json, csv\n"
    "  -o, --output FILE      write FILE, which appears only when the export is whole\n"
    "CSV:\n"
    "  -d, --delimiter C      the field delimiter: one byte of punctuation, the blank\n"
    "                         or TAB (\\t); a comma by default\n"
    "      --no-header        no header row\n"
    "      --bom              a UTF-8 byte order mark first, for Excel\n"
    "      --guard-formulas   a ' before a text starting with = + - @ TAB or CR\n"
    "      --eol crlf|lf      line ends: CR LF (default, as RFC 4180 has it) or LF\n"
    "SQL:\n";

constexpr std::string_view kSqlOptions =
    "      --batch N          rows per INSERT, 1 to 10000 (default 100)\n"
    "      --schema WHAT      create (default), replace (drop it first) or none\n"
    "      --dialect D        portable (default), postgresql (BOOLEAN, bytea, COPY)\n"
    "                         or mysql (MariaDB and MySQL: their settings, utf8mb4)\n";

constexpr std::string_view kSqliteOptions =
    "SQLite (-f sqlite -o FILE; FILE may hold other tables):\n"
    "      --replace          drop a table of that name first\n"
    "      --append           add to a table of that name\n";

constexpr std::string_view kEnd =
    "\n"
    "  -h, --help             this text\n"
    "      --version          the program's version\n"
    "\n"
    "Exit codes: 0 success, 1 usage error, 2 the file cannot be found, opened or\n"
    "read, is also the output, or changed while being read, 3 its size is not a\n"
    "whole number of 640-byte records, 4 the output cannot be written or refuses\n"
    "the records, 5 not enough memory, 6 --check found something. A pipe closed\n"
    "by its reader ends it quietly: by SIGPIPE, or with 101 on Windows and where\n"
    "SIGPIPE is ignored.\n";

}  // namespace

std::string ExportHelp(bool sqlite, bool xlsx) {
  std::string help(kUsage);
  // The formats that write a file of their own, as this build has them.
  std::string_view file_formats;
  std::string_view format_line = "jsonl (default), json, csv or sql\n";
  if (sqlite && xlsx) {
    file_formats = ",\nor with -o as an SQLite database or an xlsx spreadsheet";
    format_line =
        "jsonl (default), json, csv, sql; with -o also sqlite\n"
        "                         (a database file) or xlsx (a spreadsheet)\n";
  } else if (sqlite) {
    file_formats = ",\nor with -o as an SQLite database";
    format_line =
        "jsonl (default), json, csv, sql; with -o also sqlite\n"
        "                         (a database file)\n";
  } else if (xlsx) {
    file_formats = ",\nor with -o as an xlsx spreadsheet";
    format_line =
        "jsonl (default), json, csv, sql; with -o also xlsx\n"
        "                         (a spreadsheet)\n";
  }
  help += file_formats;
  help +=
      ".\n"
      "With several FILEs each record starts with Source, its FILE as given. An\n"
      "option that changes nothing in the mode and format chosen is a usage error.\n"
      "\n"
      "  -f, --format FORMAT    ";
  help += format_line;
  help += kCommonOptions;
  help += xlsx
              ? "      --table NAME       the table (or sheet) to make (default forums): letters,\n"
                "                         digits, underscores\n"
              : "      --table NAME       the table to create (default forums): letters, digits,\n"
                "                         underscores\n";
  help += kSqlOptions;
  if (sqlite) help += kSqliteOptions;
  help += kEnd;
  return help;
}

}  // namespace vintrell
