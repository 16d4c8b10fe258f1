// vintrell-export --help: the usage text of the formats this build has;
// what a build leaves out is not offered.
#include <string>
#include <string_view>
#include <vector>

#include "export/cli/export_options.h"

namespace vintrell {
namespace {

// Ends without a full stop or newline, because ExportHelp may go on with the -o formats before it
// closes the sentence.
constexpr std::string_view kUsage =
    "usage: vintrell-export [OPTIONS] FILE...\n"
    "       vintrell-export --fields [-f text|jsonl|json|csv|sql] [-o OUTPUT]\n"
    "       vintrell-export --check [-f text|jsonl|json|csv] [-o OUTPUT] FILE...\n"
    "Writes the forums of FORUMS.DB files (each FILE, or - for standard input) as\n"
    "JSON Lines, JSON, CSV or SQL in UTF-8 on standard output";

constexpr std::string_view kExitCodes =
    "\n"
    "Exit codes: 0 success, 1 usage error, 2 the file cannot be found, opened or\n"
    "read, is also the output, or changed while being read, 3 its size is not a\n"
    "whole number of 640-byte records, 4 the output cannot be written or refuses\n"
    "the records, 5 not enough memory, 6 --check found something. A pipe closed\n"
    "by its reader ends it quietly: by SIGPIPE, or with 101 on Windows and where\n"
    "SIGPIPE is ignored.\n";

constexpr std::size_t kHelpColumn = 25;  // where the options' texts start

// The sections of --help, each a heading and the options whose effects put
// them there, in the order shown.
enum class Section { kCommon, kCsv, kSql, kSqlite, kAnswers };
// Indexed by Section's value, so the two must keep the same order. The common options get no
// heading, the last section only an empty line.
constexpr std::string_view kHeadings[] = {
    "", "CSV:\n", "SQL:\n", "SQLite (-f sqlite -o FILE; FILE may hold other tables):\n", "\n"};

// Gathers the row's formats over all modes, then tests from narrow to wide. --replace works with
// SQLite alone and goes there; --table also works with SQL and XLSX and goes under SQL. The SQLite
// test must precede the wider one, which would also accept it. --help is no shaping option and
// works in every mode, so it is an answer; --fields works in one mode only and stays common.
Section SectionOf(const ExportOptionRow& row) {
  FormatSet formats = 0;
  bool everywhere = true;
  for (const FormatSet in : row.in) {
    formats |= in;
    everywhere &= in != 0;
  }
  // True when no bit lies outside `these`, so an empty set passes too.
  const auto only = [formats](FormatSet these) { return (formats & ~these) == 0; };
  if (!row.shapes && everywhere) return Section::kAnswers;
  if (only(Bit(ExportFormat::kCsv))) return Section::kCsv;
  if (only(Bit(ExportFormat::kSqlite))) return Section::kSqlite;
  const FormatSet tables =
      Bit(ExportFormat::kSql) | Bit(ExportFormat::kSqlite) | Bit(ExportFormat::kXlsx);
  return only(tables) ? Section::kSql : Section::kCommon;
}

// -f's text: the formats on standard output, and with -o those of this
// build that write a file.
std::string FormatHelp(const std::vector<const FormatRow*>& file_formats) {
  if (file_formats.empty()) return "jsonl (default), json, csv or sql";
  std::vector<std::string> kinds;
  for (const FormatRow* row : file_formats) {
    kinds.push_back(std::string(row->name) + " (" + std::string(row->help_file) + ")");
  }
  // The views point into `kinds`, which must outlive this call. The replacement below relies on
  // the list starting with the first kind as it stands: for "sqlite (" the blank at offset 6
  // becomes the newline.
  std::string listed = Listed(std::vector<std::string_view>(kinds.begin(), kinds.end()), "or");
  // The line is full after the first name: its kind starts the next one.
  listed.replace(file_formats.front()->name.size(), 1, "\n");
  return "jsonl (default), json, csv, sql; with -o also " + listed;
}

// The option's lines: its names, then its text from kHelpColumn on.
void AddOption(std::string& help, const ExportOptionRow& row, std::string_view text) {
  // Both starts are five characters wide, so the long names line up with or without a short one.
  std::string line = row.name.short_name != 0 ? std::string{' ', ' ', '-', row.name.short_name, ','}
                                              : std::string("     ");
  line += " --" + std::string(row.name.long_name);
  if (!row.value_name.empty()) line += " " + std::string(row.value_name);
  // Pads a short line but would also cut a long one: names and value name together must stay
  // within 24 characters to keep a blank before the text.
  line.resize(kHelpColumn, ' ');
  // Every newline in the text is followed by the indent, so a text must not end in one. A text
  // line has 55 characters before it passes column 80.
  for (const char c : text) {
    line += c;
    if (c == '\n') line.append(kHelpColumn, ' ');
  }
  help += line + "\n";
}

}  // namespace

// The formats come from the arguments rather than from each row's `built`, so a caller can ask for
// the help of any build.
std::string ExportHelp(bool sqlite, bool xlsx) {
  std::vector<const FormatRow*> file_formats;
  for (const FormatRow& row : kFormatRows) {
    // The SQLite row follows `sqlite`; any other row passes only if it is XLSX and `xlsx` is set,
    // so the formats for standard output never enter the list.
    if (row.format == ExportFormat::kSqlite ? sqlite : row.format == ExportFormat::kXlsx && xlsx) {
      file_formats.push_back(&row);
    }
  }
  std::string help(kUsage);
  std::vector<std::string_view> written_as;
  for (const FormatRow* row : file_formats) written_as.push_back(row->help_as);
  if (!written_as.empty()) help += ",\nor with -o as " + Listed(written_as, "or");
  help +=
      ".\n"
      "With several FILEs each record starts with Source, its FILE as given. An\n"
      "option that changes nothing in the mode and format chosen is a usage error.\n"
      "\n";
  // Kept in a variable because the loop below hands out views of it.
  const std::string format_help = FormatHelp(file_formats);
  const std::string_view table_help =
      xlsx ? "the table (or sheet) to make (default forums): letters,\ndigits, underscores"
           : "the table to create (default forums): letters, digits,\nunderscores";
  // Goes through all rows once per section, so options keep their table order within each.
  for (const Section section :
       {Section::kCommon, Section::kCsv, Section::kSql, Section::kSqlite, Section::kAnswers}) {
    // Skips the heading together with its options. CSV and SQL need no such test, as every build
    // has them.
    if (section == Section::kSqlite && !sqlite) continue;
    help += kHeadings[static_cast<std::size_t>(section)];
    for (const ExportOptionRow& row : ExportOptionRows()) {
      if (SectionOf(row) != section) continue;
      // These two rows carry an empty help in the table; their texts depend on the build and are
      // put in here.
      const std::string_view name = row.name.long_name;
      AddOption(help, row,
                name == "format"  ? std::string_view(format_help)
                : name == "table" ? table_help
                                  : row.help);
    }
  }
  help += kExitCodes;
  return help;
}

}  // namespace vintrell
