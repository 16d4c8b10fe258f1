#include "export/cli/export_options.h"

#include <algorithm>
#include <utility>

#include "export/cli/option_parser.h"
#include "platform/standard_streams.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// As messages name the modes.
constexpr std::string_view kModeNames[kModeCount] = {"an export", "--info", "--fields", "--check"};

constexpr FormatSet FormatsOf(Mode mode) {
  FormatSet formats = 0;
  for (const FormatRow& row : kFormatRows) {
    if ((row.modes & Bit(mode)) != 0) formats |= Bit(row.format);
  }
  return formats;
}

constexpr Named<SqlSchema> kSchemas[] = {
    {"create", SqlSchema::kCreate}, {"replace", SqlSchema::kReplace}, {"none", SqlSchema::kNone}};
constexpr Named<SqlDialect> kDialects[] = {{"portable", SqlDialect::kPortable},
                                           {"postgresql", SqlDialect::kPostgres},
                                           {"mysql", SqlDialect::kMysql}};
constexpr Named<NameStyle> kNameStyles[] = {{"fields", NameStyle::kAsLabelled},
                                            {"snake", NameStyle::kSnake}};
constexpr Named<std::string_view> kLineEnds[] = {{"crlf", "\r\n"}, {"lf", "\n"}};

// The names of `formats` (of those this build has, when `built`), as
// messages list them: text first.
std::vector<std::string_view> FormatNames(FormatSet formats, bool built) {
  std::vector<std::string_view> names;
  for (const FormatRow& row : kFormatRows) {
    if ((row.built || !built) && (formats & Bit(row.format)) != 0) {
      names.insert(row.format == ExportFormat::kText ? names.begin() : names.end(), row.name);
    }
  }
  return names;
}

// What -f offers: every format this build has.
std::vector<std::string_view> FormatChoices() {
  std::vector<std::string_view> names;
  for (const FormatRow& row : kFormatRows) {
    if (row.built) names.push_back(row.name);
  }
  return names;
}

// Taken late: a name that is no format is answered with the formats of
// the mode.
std::string ApplyFormat(std::string_view value, ExportOptions& options) {
  for (const FormatRow& row : kFormatRows) {
    if (row.name != value) continue;
    if (!row.built) {
      return "-f " + std::string(row.name) + " is not in this build (made without " +
             std::string(row.library) + ")";
    }
    options.format = row.format;
    return "";
  }
  return UnknownChoice("format", value, FormatNames(FormatsOf(options.mode), true));
}

// A delimiter is one byte that cannot be part of a value written unquoted:
// TAB, the blank or ASCII punctuation other than the quote. Letters and
// digits would split numbers and flags; 8-bit bytes would not be UTF-8.
std::string ApplyDelimiter(std::string_view value, ExportOptions& options) {
  if (value == "\\t" || value == "tab") value = "\t";
  const auto byte = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
  const bool punctuation = byte >= 0x20 && byte < 0x7F && !IsAsciiLetter(static_cast<char>(byte)) &&
                           !IsAsciiDigit(static_cast<char>(byte)) && byte != '"';
  if (byte != '\t' && !punctuation) {
    return "delimiter '" + std::string(value) +
           "' is not one byte of TAB (\\t), the blank or ASCII punctuation other than the quote";
  }
  options.delimiter = static_cast<char>(byte);
  return "";
}

// Splits a comma list of GO words; an empty word is a mistake, not a match.
std::string ApplyForums(std::string_view list, ExportOptions& options) {
  const std::string whole(list);
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    if (word.empty()) return "empty GO word in --forum '" + whole + "'";
    options.forums.emplace_back(word);
    if (comma == std::string_view::npos) return "";
    list.remove_prefix(comma + 1);
  }
}

std::string ApplyBatch(std::string_view value, ExportOptions& options) {
  std::size_t rows = 0;
  bool digits = !value.empty() && value.size() <= 5;
  for (const char c : value) {
    digits &= IsAsciiDigit(c);
    rows = rows * 10 + static_cast<std::size_t>(c - '0');
  }
  if (!digits || rows == 0 || rows > kMaxSqlBatch) {
    return "--batch '" + std::string(value) + "' is not a number of rows from 1 to " +
           std::to_string(kMaxSqlBatch);
  }
  options.batch = rows;
  return "";
}

template <auto field, auto to>
std::string Set(std::string_view, ExportOptions& options) {
  options.*field = to;
  return "";
}
// The modes' own options: the later mode wins, in Mode's order.
template <Mode mode>
std::string SetMode(std::string_view, ExportOptions& options) {
  options.mode = std::max(options.mode, mode);
  return "";
}
std::string Nothing(std::string_view, ExportOptions&) { return ""; }

using Name = OptionName;
using In = FormatsByMode;
using Kind = OptionValue;
constexpr FormatSet kC = Bit(ExportFormat::kCsv);
constexpr FormatSet kJ = Bit(ExportFormat::kJson);
constexpr FormatSet kQ = Bit(ExportFormat::kSql);
constexpr FormatSet kS = Bit(ExportFormat::kSqlite);
constexpr FormatSet kX = Bit(ExportFormat::kXlsx);
constexpr FormatSet kNone = 0;
constexpr FormatSet kAll = kEveryFormat;
constexpr FormatsByMode kAnywhere{kAll, kAll, kAll, kAll};
constexpr FormatsByMode kExportOnly{kAll, kNone, kNone, kNone};
// --fields -f sql: the CREATE TABLE's; -f json: the CSV's loader types.
constexpr FormatsByMode kRecordShape{kAll, kNone, kJ | kQ, kNone};
constexpr FormatsByMode kCsvAnywhere{kC, kC, kC, kC};

// Every option, in the order --help and messages list them. An empty help
// is written by ExportHelp, as the build's formats change it.
constexpr ExportOptionRow kRows[] = {
    {Name{"format", 'f', Kind::kChoice}, "FORMAT", FormatChoices, kAnywhere, "", ApplyFormat, true,
     true},
    {Name{"encoding", 'e', Kind::kChoice}, "PAGE", NamesOf<kNamedCodePages>, kExportOnly,
     "code page of the file's texts: cp437 (default), cp850,\ncp852, cp865, cp866 or latin1",
     [](std::string_view value, ExportOptions& options) {
       return ChooseCodePage(value, options.encoding);
     }},
    {Name{"forum", 0, Kind::kFree, true}, "LIST", nullptr, kExportOnly,
     "only forums whose GO word is one of LIST, a comma list;\ncompared as exported (decoded "
     "with --encoding),\nA-Z folded; repeatable",
     ApplyForums},
    {Name{"columns", 0, Kind::kFree}, "LIST", nullptr, kRecordShape,
     "these columns only, in this order (see --fields)",
     [](std::string_view value, ExportOptions& options) {
       return ParseColumnList(value, options.columns);
     }},
    {Name{"raw", 0, Kind::kNone}, "", nullptr, kRecordShape,
     "add Raw, the whole 640-byte record as hex", Nothing},
    {Name{"names", 0, Kind::kChoice}, "snake", NamesOf<kNameStyles>, kRecordShape,
     "keys and column names as forum_name, purge_by_code, ...",
     [](std::string_view value, ExportOptions& options) {
       return Choose<kNameStyles>("--names", value, options.names);
     }},
    {Name{"fields", 0, Kind::kNone}, "", nullptr, In{kNone, kNone, kAll, kNone},
     "the fields of a record instead of a file's records:\n-f text (default), jsonl, json, csv; "
     "with -f sql the\nCREATE TABLE",
     SetMode<Mode::kFields>, false},
    {Name{"info", 0, Kind::kNone}, "", nullptr, In{kNone, kAll, kNone, kNone},
     "a summary of the file instead of its records", SetMode<Mode::kInfo>, false},
    {Name{"lenient", 0, Kind::kNone}, "", nullptr, kExportOnly,
     "export the whole records of a file with bytes left over", Set<&ExportOptions::lenient, true>},
    {Name{"keep-going", 0, Kind::kNone}, "", nullptr, kExportOnly,
     "keep the other FILEs' records when one is skipped (SQL\nand -o keep none by default)",
     Set<&ExportOptions::keep_going, true>},
    {Name{"check", 0, Kind::kNone}, "", nullptr, In{kNone, kNone, kNone, kAll},
     "findings instead of records: lengths past their room,\nflags not 0 or 1, codes outside "
     "their table, bytes\nother than 0 past a text or where no field reads,\ncontrol bytes in "
     "texts, empty forum names or GO words,\nshared GO words and GO words with a blank, bytes "
     "left\nover, no records; -f text (default), jsonl, json, csv",
     SetMode<Mode::kCheck>, false},
    // --fields -o: the table into a file.
    {Name{"output", 'o', Kind::kFile}, "FILE", nullptr, kAnywhere,
     "write FILE, which appears only when the export is whole",
     [](std::string_view value, ExportOptions& options) -> std::string {
       if (value.empty()) return "an empty name for --output";
       options.output = value == "-" ? "" : value;  // "-": standard output
       return "";
     }},
    {Name{"delimiter", 'd', Kind::kFree}, "C", nullptr, kCsvAnywhere,
     "the field delimiter: one byte of punctuation, the blank\nor TAB (\\t); a comma by default",
     ApplyDelimiter},
    {Name{"no-header", 0, Kind::kNone}, "", nullptr, kCsvAnywhere, "no header row",
     Set<&ExportOptions::header, false>},
    {Name{"bom", 0, Kind::kNone}, "", nullptr, kCsvAnywhere,
     "a UTF-8 byte order mark first, for Excel", Set<&ExportOptions::bom, true>},
    // No label, Path or finding starts so.
    {Name{"guard-formulas", 0, Kind::kNone}, "", nullptr, In{kC, kNone, kNone, kNone},
     "a ' before a text starting with = + - @ TAB or CR",
     Set<&ExportOptions::guard_formulas, true>},
    {Name{"eol", 0, Kind::kChoice}, "crlf|lf", NamesOf<kLineEnds>, kCsvAnywhere,
     "line ends: CR LF (default, as RFC 4180 has it) or LF",
     [](std::string_view value, ExportOptions& options) {
       return Choose<kLineEnds>("--eol", value, options.line_end);
     }},
    {Name{"table", 0, Kind::kFree}, "NAME", nullptr, In{kQ | kS | kX, kNone, kQ, kNone}, "",
     [](std::string_view value, ExportOptions& options) {
       options.table = value;
       return TableNameProblem(value);
     }},
    {Name{"batch", 0, Kind::kFree}, "N", nullptr, In{kQ, kNone, kNone, kNone},
     "rows per INSERT, 1 to 10000 (default 100)", ApplyBatch},
    {Name{"schema", 0, Kind::kChoice}, "WHAT", NamesOf<kSchemas>, In{kQ, kNone, kQ, kNone},
     "create (default), replace (drop it first) or none",
     [](std::string_view value, ExportOptions& options) {
       return Choose<kSchemas>("--schema", value, options.schema);
     }},
    {Name{"dialect", 0, Kind::kChoice}, "D", NamesOf<kDialects>, In{kQ, kNone, kQ, kNone},
     "portable (default), postgresql (BOOLEAN, bytea, COPY)\nor mysql (MariaDB and MySQL: their "
     "settings, utf8mb4)",
     [](std::string_view value, ExportOptions& options) {
       return Choose<kDialects>("--dialect", value, options.dialect);
     }},
    {Name{"replace", 0, Kind::kNone}, "", nullptr, In{kS, kNone, kNone, kNone},
     "drop a table of that name first",
     Set<&ExportOptions::table_conflict, TableConflict::kReplace>},
    {Name{"append", 0, Kind::kNone}, "", nullptr, In{kS, kNone, kNone, kNone},
     "add to a table of that name", Set<&ExportOptions::table_conflict, TableConflict::kAppend>},
    // Answered before any check.
    {Name{"help", 'h', Kind::kNone}, "", nullptr, kAnywhere, "this text",
     Set<&ExportOptions::help, true>, false},
    {Name{"version", 0, Kind::kNone}, "", nullptr, kAnywhere, "the program's version",
     Set<&ExportOptions::version, true>, false},
};

consteval std::size_t Row(std::string_view long_name) { return RowOf(kRows, long_name); }

// Where an option or a mode works, whatever this build has.
std::string FormatsListed(FormatSet formats) { return Listed(FormatNames(formats, false), "or"); }

// The options the mode takes in some format (--help and --version aside).
std::string TakenBy(Mode mode) {
  std::vector<std::string> names;
  for (const ExportOptionRow& row : kRows) {
    if (row.shapes && row.in[static_cast<std::size_t>(mode)] != kNone) {
      names.push_back(ShortestName(row.name));
    }
  }
  const std::vector<std::string_view> views(names.begin(), names.end());
  return Listed(views, "and");
}

// The one message of an option that changes nothing where it was given.
// An option the mode never takes names the mode and what it does take;
// one of other formats names the format and the formats it is for.
std::string NoEffect(const ExportOptionRow& row, Mode mode, ExportFormat format) {
  const FormatSet effective = row.in[static_cast<std::size_t>(mode)];
  const std::string what = "--" + std::string(row.name.long_name) + " has no effect with ";
  const std::string mode_name(kModeNames[static_cast<std::size_t>(mode)]);
  if (effective == kNone) return what + mode_name + ", which takes only " + TakenBy(mode);
  const std::string in_mode = mode == Mode::kExport ? "" : mode_name + " ";
  return what + in_mode + "-f " + std::string(FormatRowOf(format).name) + ", only with -f " +
         FormatsListed(effective);
}

// What Excel takes as a sheet's name, on top of a table name's rules: at
// most 31 characters, and not History, which it keeps for itself whatever
// the case (it opens a book with such a sheet only after repairing it).
std::string SheetNameProblem(std::string_view name) {
  constexpr std::size_t kMaxSheetName = 31;
  if (name.size() > kMaxSheetName) {
    return "--table '" + std::string(name) + "' is longer than the " +
           std::to_string(kMaxSheetName) + " characters a sheet name takes";
  }
  if (EqualFolded(name, "History")) {
    return "--table '" + std::string(name) + "' is a sheet name Excel keeps for itself";
  }
  return "";
}

// The options that only make sense together, checked once all are read.
std::string CheckTogether(ExportOptions& options, const TypedOptions& typed) {
  const auto given = [&typed](std::size_t row) { return static_cast<bool>(typed.given[row]); };
  const Mode mode = options.mode;
  const FormatSet formats = FormatsOf(mode);
  // The modes that write text write it unless told otherwise.
  const bool text = (formats & Bit(ExportFormat::kText)) != 0;
  if (!given(Row("format"))) options.format = text ? ExportFormat::kText : ExportFormat::kJsonLines;
  if ((formats & Bit(options.format)) == 0) {
    return std::string(kModeNames[static_cast<std::size_t>(mode)]) + " writes " +
           FormatsListed(formats) + ", not -f " + std::string(FormatRowOf(options.format).name);
  }
  for (std::size_t row = 0; row < std::size(kRows); ++row) {
    if (given(row) && (kRows[row].in[static_cast<std::size_t>(mode)] & Bit(options.format)) == 0) {
      return NoEffect(kRows[row], mode, options.format);
    }
  }
  if (given(Row("batch")) && options.dialect == SqlDialect::kPostgres) {
    return "--batch has no effect with --dialect postgresql, whose rows go in one COPY";
  }
  if (given(Row("replace")) && given(Row("append"))) {
    return "--replace and --append do not go together";
  }
  const FormatRow& format = FormatRowOf(options.format);
  if (options.format == ExportFormat::kXlsx) {
    if (std::string problem = SheetNameProblem(options.table); !problem.empty()) return problem;
  }
  if (format.writes_file && options.output.empty()) {
    return "-f " + std::string(format.name) + " writes a file: name it with -o FILE";
  }
  if (!given(Row("eol"))) options.line_end = format.line_end;
  const bool raw = given(Row("raw"));
  if (!given(Row("columns"))) options.columns = DefaultColumns(raw);
  if (raw && !options.columns.Has(kRawColumn)) options.columns.Add(kRawColumn);
  // Written to standard output, the other text formats keep the rest
  // anyway.
  const bool undone =
      options.format == ExportFormat::kSql || format.writes_file || !options.output.empty();
  if (mode == Mode::kExport && options.keep_going && !undone) {
    return "--keep-going has no effect with -f " + std::string(format.name) +
           " on standard output, which keeps the other files' records anyway";
  }
  return "";
}

// The FILEs, once the options are read: several for an export or --check.
std::string TakeFiles(std::span<const std::string> files, const TypedOptions& typed,
                      ExportOptions& options) {
  if (options.mode == Mode::kFields) {
    return files.empty() ? "" : "--fields describes every file and takes no FILE";
  }
  if (files.empty()) return "missing FILE";
  if (files.size() > 1 && options.mode == Mode::kInfo) return "--info takes one FILE";
  options.files.assign(files.begin(), files.end());
  if (options.mode == Mode::kCheck) return "";
  // Each record says which FILE it comes from when there are several.
  if (files.size() > 1 && !typed.given[Row("columns")]) {
    options.columns = DefaultColumns(typed.given[Row("raw")], true);
  }
  if (!options.columns.Has(kSourceColumn)) return "";
  for (const std::string& file : files) {
    // Measured as written: in UTF-8.
    const std::size_t size = HostNameUtf8(file).size();
    if (size > kMaxSourceSize) {
      return "a FILE name of " + std::to_string(size) + " bytes is longer than the " +
             std::to_string(kMaxSourceSize) + " a Source takes";
    }
    // A byte is at most one character, so this never refuses a name that
    // fits.
    if (options.dialect == SqlDialect::kMysql && file.size() > kMaxMysqlSource) {
      return "a FILE name of " + std::to_string(file.size()) + " bytes is longer than the " +
             std::to_string(kMaxMysqlSource) + " characters --dialect mysql keys a Source by";
    }
  }
  return "";
}

}  // namespace

std::span<const ExportOptionRow> ExportOptionRows() { return kRows; }

CommandSpelling ExportSpelling() {
  CommandSpelling spelling{.program = "vintrell-export", .options = {}};
  for (const ExportOptionRow& row : kRows) {
    // Only what this build can write with: -f sqlite's options go with it.
    FormatSet formats = 0;
    for (const FormatSet in : row.in) formats |= in;
    if (!FormatNames(formats, true).empty()) spelling.options.push_back(SpellingOf(row));
  }
  return spelling;
}

std::string TableNameProblem(std::string_view name) {
  bool plain = !name.empty() && name.size() <= 63 && !IsAsciiDigit(name[0]);
  for (const char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') plain = false;
  }
  if (!plain) {
    return "table name '" + std::string(name) +
           "' is not 1 to 63 ASCII letters, digits and underscores starting with a letter or "
           "underscore";
  }
  if (name.size() >= 7 && EqualFolded(name.substr(0, 7), "sqlite_")) {
    return "table name '" + std::string(name) + "' starts with sqlite_, which SQLite reserves";
  }
  return "";
}

ParsedExportOptions ParseExportOptions(std::span<const std::string_view> arguments,
                                       std::vector<std::string> (*expand)(std::string_view)) {
  ParsedExportOptions parsed;
  ExportOptions& options = parsed.options;
  TypedOptions typed;
  parsed.error = ParseOptions(std::span<const ExportOptionRow>(kRows), arguments, options, typed);
  options.help |= typed.help;
  if (!parsed.error.empty() || options.help || options.version) return parsed;
  parsed.error = CheckTogether(options, typed);
  if (!parsed.error.empty()) return parsed;
  std::vector<std::string> files;
  for (const std::string_view file : typed.files) {
    if (expand == nullptr || file == "-") {
      files.emplace_back(file);
      continue;
    }
    for (std::string& name : expand(file)) files.push_back(std::move(name));
  }
  parsed.error = TakeFiles(files, typed, options);
  return parsed;
}

}  // namespace vintrell
