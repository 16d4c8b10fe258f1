#include "export/cli/export_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "export/cli/format_support.h"
#include "export/cli/sheet_name.h"
#include "platform/standard_streams.h"
#include "text/code_page.h"
#include "text/suggestion.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

enum class Option {
  kFormat,
  kEncoding,
  kForum,
  kColumns,
  kRaw,
  kDelimiter,
  kBom,
  kNoHeader,
  kGuardFormulas,
  kTable,
  kFields,
  kInfo,
  kLenient,
  kOutput,
  kReplace,
  kAppend,
  kBatch,
  kSchema,
  kDialect,
  kNames,
  kHelp,
  kVersion,
  kCheck,
  kKeepGoing,
  kEol,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Option::kEol) + 1;

struct OptionName {
  std::string_view long_name;
  char short_name;  // 0: none
  Option option;
  bool takes_value;
};

constexpr OptionName kOptions[] = {
    {"format", 'f', Option::kFormat, true},
    {"encoding", 'e', Option::kEncoding, true},
    {"forum", 0, Option::kForum, true},
    {"columns", 0, Option::kColumns, true},
    {"raw", 0, Option::kRaw, false},
    {"delimiter", 'd', Option::kDelimiter, true},
    {"bom", 0, Option::kBom, false},
    {"no-header", 0, Option::kNoHeader, false},
    {"guard-formulas", 0, Option::kGuardFormulas, false},
    {"table", 0, Option::kTable, true},
    {"fields", 0, Option::kFields, false},
    {"info", 0, Option::kInfo, false},
    {"lenient", 0, Option::kLenient, false},
    {"output", 'o', Option::kOutput, true},
    {"replace", 0, Option::kReplace, false},
    {"append", 0, Option::kAppend, false},
    {"batch", 0, Option::kBatch, true},
    {"schema", 0, Option::kSchema, true},
    {"dialect", 0, Option::kDialect, true},
    {"names", 0, Option::kNames, true},
    {"help", 'h', Option::kHelp, false},
    {"version", 0, Option::kVersion, false},
    {"check", 0, Option::kCheck, false},
    {"keep-going", 0, Option::kKeepGoing, false},
    {"eol", 0, Option::kEol, true},
};

// The names of the long options, for the nearest to a mistyped one.
constexpr std::array<std::string_view, kOptionCount> LongNames() {
  std::array<std::string_view, kOptionCount> names{};
  for (std::size_t i = 0; i < kOptionCount; ++i) names[i] = kOptions[i].long_name;
  return names;
}
constexpr std::array<std::string_view, kOptionCount> kLongNames = LongNames();

// The values an option takes from a list, as typed.
template <typename T>
struct Named {
  std::string_view name;
  T value;
};
// Text last: --check's and --fields' own, it is not listed for an export.
constexpr Named<ExportFormat> kFormats[] = {
    {"jsonl", ExportFormat::kJsonLines}, {"json", ExportFormat::kJson},
    {"csv", ExportFormat::kCsv},         {"sql", ExportFormat::kSql},
    {"sqlite", ExportFormat::kSqlite},   {"xlsx", ExportFormat::kXlsx},
    {"text", ExportFormat::kText},
};
// The code pages' own table (text/code_page.h), as the others here.
constexpr auto kPages = [] {
  std::array<Named<CodePage>, std::size(kNamedCodePages)> pages{};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i] = {kNamedCodePages[i].name, kNamedCodePages[i].page};
  }
  return pages;
}();
constexpr Named<SqlSchema> kSchemas[] = {
    {"create", SqlSchema::kCreate}, {"replace", SqlSchema::kReplace}, {"none", SqlSchema::kNone}};
constexpr Named<SqlDialect> kDialects[] = {{"portable", SqlDialect::kPortable},
                                           {"postgresql", SqlDialect::kPostgres},
                                           {"mysql", SqlDialect::kMysql}};
constexpr Named<NameStyle> kNameStyles[] = {{"fields", NameStyle::kAsLabelled},
                                            {"snake", NameStyle::kSnake}};
constexpr Named<std::string_view> kLineEnds[] = {{"crlf", "\r\n"}, {"lf", "\n"}};

// The formats this build has, text last.
std::vector<Named<ExportFormat>> BuiltFormats() {
  std::vector<Named<ExportFormat>> built;
  for (const Named<ExportFormat>& format : kFormats) {
    if ((format.value != ExportFormat::kSqlite || kHaveSqlite) &&
        (format.value != ExportFormat::kXlsx || kHaveXlsx)) {
      built.push_back(format);
    }
  }
  return built;
}

std::string Listed(const std::vector<std::string>& items, std::string_view last_joint);

// "; did you mean NAME?" when `typed` is a slip of one of `names`.
std::string DidYouMean(std::string_view typed, std::span<const std::string_view> names,
                       std::string_view prefix) {
  const std::string_view nearest = NearestName(typed, names);
  return nearest.empty() ? ""
                         : "; did you mean " + std::string(prefix) + std::string(nearest) + "?";
}

// Sets `value` to the one of `table` named `typed`; otherwise returns the
// error, which lists the first `listed` names and the nearest of all.
template <typename T>
std::string Choose(std::string_view what, std::string_view typed, std::span<const Named<T>> table,
                   std::size_t listed, T& value) {
  std::vector<std::string_view> names;
  for (const Named<T>& named : table) {
    if (typed == named.name) {
      value = named.value;
      return "";
    }
    names.push_back(named.name);
  }
  const std::vector<std::string> shown(names.begin(),
                                       names.begin() + static_cast<std::ptrdiff_t>(listed));
  return "unknown " + std::string(what) + " '" + std::string(typed) + "' (" + Listed(shown, "or") +
         ")" + DidYouMean(typed, names, "");
}
template <typename T, std::size_t N>
std::string Choose(std::string_view what, std::string_view typed, const Named<T> (&table)[N],
                   T& value) {
  return Choose(what, typed, std::span<const Named<T>>(table), N, value);
}

// What was typed beside the options, before they are checked together.
struct Typed {
  std::array<bool, kOptionCount> given{};               // by Option
  std::array<std::string_view, kOptionCount> values{};  // the first value given
  bool Given(Option option) const { return given[static_cast<std::size_t>(option)]; }
};

// A delimiter is one byte that cannot be part of a value written unquoted:
// TAB, the blank or ASCII punctuation other than the quote. Letters and
// digits would split numbers and flags; 8-bit bytes would not be UTF-8.
std::string ParseDelimiter(std::string_view value, char& delimiter) {
  if (value == "\\t" || value == "tab") value = "\t";
  const auto byte = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
  const bool punctuation = byte >= 0x20 && byte < 0x7F && !IsAsciiLetter(static_cast<char>(byte)) &&
                           !IsAsciiDigit(static_cast<char>(byte)) && byte != '"';
  if (byte != '\t' && !punctuation) {
    return "delimiter '" + std::string(value) +
           "' is not one byte of TAB (\\t), the blank or ASCII punctuation other than the quote";
  }
  delimiter = static_cast<char>(byte);
  return "";
}

// Splits a comma list of GO words; an empty word is a mistake, not a match.
std::string AddForums(std::string_view list, std::vector<std::string>& forums) {
  const std::string whole(list);
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    if (word.empty()) return "empty GO word in --forum '" + whole + "'";
    forums.emplace_back(word);
    if (comma == std::string_view::npos) return "";
    list.remove_prefix(comma + 1);
  }
}

// Stores one option's value; returns the error, or empty.
std::string Apply(Option option, std::string_view value, ExportOptions& options) {
  switch (option) {
    case Option::kFormat: {
      if (value == "sqlite" && !kHaveSqlite) {
        return "-f sqlite is not in this build (made without the SQLite library)";
      }
      if (value == "xlsx" && !kHaveXlsx) {
        return "-f xlsx is not in this build (made without libxlsxwriter)";
      }
      const std::vector<Named<ExportFormat>> built = BuiltFormats();
      return Choose("format", value, std::span<const Named<ExportFormat>>(built), built.size() - 1,
                    options.format);
    }
    case Option::kEncoding:
      return Choose("encoding", value, std::span<const Named<CodePage>>(kPages), kPages.size(),
                    options.encoding);
    case Option::kForum:
      return AddForums(value, options.forums);
    case Option::kColumns:
      return ParseColumnList(value, options.columns);
    case Option::kRaw:
      return "";
    case Option::kDelimiter:
      return ParseDelimiter(value, options.delimiter);
    case Option::kBom:
      options.bom = true;
      return "";
    case Option::kNoHeader:
      options.header = false;
      return "";
    case Option::kGuardFormulas:
      options.guard_formulas = true;
      return "";
    case Option::kTable:
      options.table = value;
      return TableNameProblem(value);
    case Option::kFields:
      options.fields = true;
      return "";
    case Option::kInfo:
      options.info = true;
      return "";
    case Option::kLenient:
      options.lenient = true;
      return "";
    case Option::kOutput:
      if (value.empty()) return "an empty name for --output";
      options.output = value == "-" ? "" : value;  // "-": standard output
      return "";
    case Option::kReplace:
      options.table_conflict = TableConflict::kReplace;
      return "";
    case Option::kAppend:
      options.table_conflict = TableConflict::kAppend;
      return "";
    case Option::kBatch: {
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
    case Option::kSchema:
      return Choose("--schema", value, kSchemas, options.schema);
    case Option::kDialect:
      return Choose("--dialect", value, kDialects, options.dialect);
    case Option::kNames:
      return Choose("--names", value, kNameStyles, options.names);
    case Option::kHelp:
      options.help = true;
      return "";
    case Option::kVersion:
      options.version = true;
      return "";
    case Option::kCheck:
      options.check = true;
      return "";
    case Option::kKeepGoing:
      options.keep_going = true;
      return "";
    case Option::kEol:
      return Choose("--eol", value, kLineEnds, options.csv_line_end);
  }
  return "";
}

std::string_view LongName(Option option) {
  for (const OptionName& name : kOptions) {
    if (name.option == option) return name.long_name;
  }
  return "";
}

std::string_view FormatName(ExportFormat format) {
  for (const Named<ExportFormat>& named : kFormats) {
    if (named.value == format) return named.name;
  }
  return "";
}

// What the command line asks for; each takes its own options and formats.
enum class Mode { kExport, kInfo, kFields, kCheck };
inline constexpr std::size_t kModeCount = 4;

using FormatSet = unsigned;
constexpr FormatSet Bit(ExportFormat format) { return 1U << static_cast<unsigned>(format); }
constexpr FormatSet kL = Bit(ExportFormat::kJsonLines);
constexpr FormatSet kJ = Bit(ExportFormat::kJson);
constexpr FormatSet kC = Bit(ExportFormat::kCsv);
constexpr FormatSet kQ = Bit(ExportFormat::kSql);
constexpr FormatSet kS = Bit(ExportFormat::kSqlite);
constexpr FormatSet kX = Bit(ExportFormat::kXlsx);
constexpr FormatSet kT = Bit(ExportFormat::kText);
constexpr FormatSet kNone = 0;
constexpr FormatSet kAll = kL | kJ | kC | kQ | kS | kX | kT;

struct ModeFormats {
  std::string_view name;  // as messages say it
  FormatSet formats;      // what -f may choose
  ExportFormat default_format;
};
constexpr ModeFormats kModes[kModeCount] = {
    {"an export", kL | kJ | kC | kQ | kS | kX, ExportFormat::kJsonLines},
    {"--info", kL | kJ | kC, ExportFormat::kJsonLines},
    {"--fields", kT | kL | kJ | kC | kQ, ExportFormat::kText},
    {"--check", kT | kL | kJ | kC, ExportFormat::kText},
};

// Where each option changes what is written: the formats of each mode in
// which it has an effect. Anywhere else it is a usage error, so that no
// option is silently ignored. In the order messages list them.
struct OptionEffect {
  Option option;
  FormatSet in[kModeCount];  // by Mode: export, --info, --fields, --check
};
constexpr OptionEffect kEffects[] = {
    {Option::kFormat, {kAll, kAll, kAll, kAll}},
    {Option::kOutput, {kAll, kAll, kAll, kAll}},  // --fields -o: the table into a file
    {Option::kEncoding, {kAll, kNone, kNone, kNone}},
    {Option::kForum, {kAll, kNone, kNone, kNone}},
    // --fields -f sql: the CREATE TABLE's; -f json: the CSV's loader types.
    {Option::kColumns, {kAll, kNone, kJ | kQ, kNone}},
    {Option::kRaw, {kAll, kNone, kJ | kQ, kNone}},
    {Option::kNames, {kAll, kNone, kJ | kQ, kNone}},
    {Option::kDelimiter, {kC, kC, kC, kC}},
    {Option::kBom, {kC, kC, kC, kC}},
    {Option::kNoHeader, {kC, kC, kC, kC}},
    {Option::kGuardFormulas, {kC, kNone, kNone, kNone}},  // no label, Path or finding starts so
    {Option::kTable, {kQ | kS | kX, kNone, kQ, kNone}},
    {Option::kBatch, {kQ, kNone, kNone, kNone}},
    {Option::kSchema, {kQ, kNone, kQ, kNone}},
    {Option::kDialect, {kQ, kNone, kQ, kNone}},
    {Option::kReplace, {kS, kNone, kNone, kNone}},
    {Option::kAppend, {kS, kNone, kNone, kNone}},
    {Option::kEol, {kC, kC, kC, kC}},
    {Option::kLenient, {kAll, kNone, kNone, kNone}},
    {Option::kKeepGoing, {kAll, kNone, kNone, kNone}},
    {Option::kFields, {kNone, kNone, kAll, kNone}},
    {Option::kInfo, {kNone, kAll, kNone, kNone}},
    {Option::kCheck, {kNone, kNone, kNone, kAll}},
    {Option::kHelp, {kAll, kAll, kAll, kAll}},  // answered before any check
    {Option::kVersion, {kAll, kAll, kAll, kAll}},
};
static_assert(std::size(kEffects) == kOptionCount, "every option has its row");

// How a list names the option: its short form where it has one.
std::string ShortestName(Option option) {
  for (const OptionName& name : kOptions) {
    if (name.option == option) {
      return name.short_name != 0 ? std::string{'-', name.short_name}
                                  : "--" + std::string(name.long_name);
    }
  }
  return "";
}

// "a, b or c", or with "and".
std::string Listed(const std::vector<std::string>& items, std::string_view last_joint) {
  std::string listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) listed += i + 1 == items.size() ? " " + std::string(last_joint) + " " : ", ";
    listed += items[i];
  }
  return listed;
}

std::string FormatsListed(FormatSet formats) {
  std::vector<std::string> names;
  for (const ExportFormat format :
       {ExportFormat::kText, ExportFormat::kJsonLines, ExportFormat::kJson, ExportFormat::kCsv,
        ExportFormat::kSql, ExportFormat::kSqlite, ExportFormat::kXlsx}) {
    if ((formats & Bit(format)) != 0) names.emplace_back(FormatName(format));
  }
  return Listed(names, "or");
}

// The options the mode takes in some format (--help and --version aside).
std::string TakenBy(Mode mode) {
  std::vector<std::string> names;
  for (const OptionEffect& effect : kEffects) {
    const Option option = effect.option;
    const bool itself = option == Option::kFields || option == Option::kInfo ||
                        option == Option::kCheck || option == Option::kHelp ||
                        option == Option::kVersion;
    if (!itself && effect.in[static_cast<std::size_t>(mode)] != kNone) {
      names.push_back(ShortestName(option));
    }
  }
  return Listed(names, "and");
}

// The one message of an option that changes nothing where it was given.
// An option the mode never takes names the mode and what it does take;
// one of other formats names the format and the formats it is for.
std::string NoEffect(Option option, Mode mode, ExportFormat format, FormatSet effective) {
  const std::string what = "--" + std::string(LongName(option)) + " has no effect with ";
  const ModeFormats& modes = kModes[static_cast<std::size_t>(mode)];
  if (effective == kNone) {
    return what + std::string(modes.name) + ", which takes only " + TakenBy(mode);
  }
  const std::string in_mode = mode == Mode::kExport ? "" : std::string(modes.name) + " ";
  return what + in_mode + "-f " + std::string(FormatName(format)) + ", only with -f " +
         FormatsListed(effective);
}

Mode ModeOf(const ExportOptions& options) {
  if (options.check) return Mode::kCheck;
  if (options.fields) return Mode::kFields;
  if (options.info) return Mode::kInfo;
  return Mode::kExport;
}

// The options that only make sense together, checked once all are read.
std::string CheckTogether(ExportOptions& options, const Typed& typed) {
  const Mode mode = ModeOf(options);
  const ModeFormats& modes = kModes[static_cast<std::size_t>(mode)];
  if (!typed.Given(Option::kFormat)) options.format = modes.default_format;
  if ((modes.formats & Bit(options.format)) == 0) {
    return std::string(modes.name) + " writes " + FormatsListed(modes.formats) + ", not -f " +
           std::string(FormatName(options.format));
  }
  for (const OptionEffect& effect : kEffects) {
    const FormatSet effective = effect.in[static_cast<std::size_t>(mode)];
    if (typed.Given(effect.option) && (effective & Bit(options.format)) == 0) {
      return NoEffect(effect.option, mode, options.format, effective);
    }
  }
  if (typed.Given(Option::kBatch) && options.dialect == SqlDialect::kPostgres) {
    return "--batch has no effect with --dialect postgresql, whose rows go in one COPY";
  }
  if (typed.Given(Option::kReplace) && typed.Given(Option::kAppend)) {
    return "--replace and --append do not go together";
  }
  const bool file_format =
      options.format == ExportFormat::kSqlite || options.format == ExportFormat::kXlsx;
  if (options.format == ExportFormat::kXlsx) {
    if (std::string problem = SheetNameProblem(options.table); !problem.empty()) return problem;
  }
  if (file_format && options.output.empty()) {
    return "-f " + std::string(FormatName(options.format)) + " writes a file: name it with -o FILE";
  }
  if (!typed.Given(Option::kColumns)) options.columns = DefaultColumns(typed.Given(Option::kRaw));
  if (typed.Given(Option::kRaw) && !options.columns.Has(kRawColumn)) {
    options.columns.Add(kRawColumn);
  }
  // Written to standard output, the other text formats keep the rest
  // anyway.
  const bool undone =
      options.format == ExportFormat::kSql || file_format || !options.output.empty();
  if (mode == Mode::kExport && options.keep_going && !undone) {
    return "--keep-going has no effect with -f " + std::string(FormatName(options.format)) +
           " on standard output, which keeps the other files' records anyway";
  }
  return "";
}

// The FILEs, once the options are read: several for an export or --check.
std::string TakeFiles(std::span<const std::string_view> files, bool columns_typed, bool raw,
                      ExportOptions& options) {
  if (options.fields) {
    return files.empty() ? "" : "--fields describes every file and takes no FILE";
  }
  if (files.empty()) return "missing FILE";
  if (files.size() > 1 && options.info) return "--info takes one FILE";
  options.file = files.front();
  options.files.assign(files.begin(), files.end());
  if (options.check) return "";
  // Each record says which FILE it comes from when there are several.
  if (files.size() > 1 && !columns_typed) options.columns = DefaultColumns(raw, true);
  if (options.columns.Has(kSourceColumn)) {
    for (const std::string_view file : files) {
      // Measured as written: in UTF-8.
      const std::size_t size = HostNameUtf8(file).size();
      if (size > kMaxSourceSize) {
        return "a FILE name of " + std::to_string(size) + " bytes is longer than the " +
               std::to_string(kMaxSourceSize) + " a Source takes";
      }
      // A byte is at most one character, so this never refuses a name
      // that fits.
      if (options.dialect == SqlDialect::kMysql && file.size() > kMaxMysqlSource) {
        return "a FILE name of " + std::to_string(file.size()) + " bytes is longer than the " +
               std::to_string(kMaxMysqlSource) + " characters --dialect mysql keys a Source by";
      }
    }
  }
  return "";
}

// What the completions offer after `option`.
OptionSpelling SpellingOf(const OptionName& name) {
  OptionSpelling spelling{name.long_name, name.short_name,
                          name.takes_value ? OptionValue::kFree : OptionValue::kNone};
  const auto offer = [&spelling]<typename T>(std::span<const Named<T>> table) {
    spelling.value = OptionValue::kChoice;
    for (const Named<T>& named : table) spelling.choices.push_back(named.name);
  };
  switch (name.option) {
    case Option::kFormat:
      offer(std::span<const Named<ExportFormat>>(BuiltFormats()));
      break;
    case Option::kEncoding:
      offer(std::span<const Named<CodePage>>(kPages));
      break;
    case Option::kSchema:
      offer(std::span<const Named<SqlSchema>>(kSchemas));
      break;
    case Option::kDialect:
      offer(std::span<const Named<SqlDialect>>(kDialects));
      break;
    case Option::kNames:
      offer(std::span<const Named<NameStyle>>(kNameStyles));
      break;
    case Option::kEol:
      offer(std::span<const Named<std::string_view>>(kLineEnds));
      break;
    case Option::kOutput:
      spelling.value = OptionValue::kFile;
      break;
    default:
      break;
  }
  return spelling;
}

}  // namespace

CommandSpelling ExportSpelling() {
  CommandSpelling spelling{.program = "vintrell-export", .options = {}};
  for (const OptionName& name : kOptions) {
    // Only -f sqlite takes these, as --help shows.
    const bool sqlite_only = name.option == Option::kReplace || name.option == Option::kAppend;
    if (!sqlite_only || kHaveSqlite) spelling.options.push_back(SpellingOf(name));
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
                                       FileExpansion expand) {
  ParsedExportOptions parsed;
  ExportOptions& options = parsed.options;
  Typed typed;
  std::vector<std::string_view> files;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!options_ended && IsHostHelpRequest(argument)) {
      options.help = true;
      continue;
    }
    if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const OptionName* found = nullptr;
    std::optional<std::string_view> value;
    if (argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::string_view name = body.substr(0, body.find('='));
      if (name.size() < body.size()) value = body.substr(name.size() + 1);
      for (const OptionName& candidate : kOptions) {
        if (candidate.long_name == name) found = &candidate;
      }
    } else {
      for (const OptionName& candidate : kOptions) {
        if (candidate.short_name != 0 && candidate.short_name == argument[1]) found = &candidate;
      }
      if (found != nullptr && argument.size() > 2) {
        if (found->takes_value) {
          value = argument.substr(2);
        } else {
          found = nullptr;  // no bundling of flags
        }
      }
    }
    if (found == nullptr) {
      parsed.error = "unknown option '" + std::string(argument) + "'";
      if (argument.starts_with("--")) {
        const std::string_view body = argument.substr(2);
        parsed.error += DidYouMean(body.substr(0, body.find('=')), kLongNames, "--");
      }
      return parsed;
    }
    if (found->takes_value && !value) {
      if (i + 1 == arguments.size()) {
        parsed.error = "option '" + std::string(argument) + "' needs a value";
        return parsed;
      }
      value = arguments[++i];
    } else if (!found->takes_value && value) {
      parsed.error = "option '--" + std::string(found->long_name) + "' takes no value";
      return parsed;
    }
    const auto index = static_cast<std::size_t>(found->option);
    const std::string_view given = value.value_or("");
    if (typed.given[index] && found->takes_value && found->option != Option::kForum) {
      // The same choice again changes nothing; another is not silently the
      // last one.
      ExportOptions again = options;
      parsed.error = Apply(found->option, given, again);
      if (parsed.error.empty() && !(again == options)) {
        parsed.error = ShortestName(found->option) + " is given twice with different values: '" +
                       std::string(typed.values[index]) + "' and '" + std::string(given) + "'";
      }
      if (!parsed.error.empty()) return parsed;
      continue;
    }
    typed.given[index] = true;
    typed.values[index] = given;
    parsed.error = Apply(found->option, given, options);
    if (!parsed.error.empty()) return parsed;
  }
  if (options.help || options.version) return parsed;
  parsed.error = CheckTogether(options, typed);
  if (!parsed.error.empty()) return parsed;
  std::vector<std::string> expanded;
  for (const std::string_view file : files) {
    if (expand == nullptr || file == "-") {
      expanded.emplace_back(file);
      continue;
    }
    for (std::string& name : expand(file)) expanded.push_back(std::move(name));
  }
  const std::vector<std::string_view> named(expanded.begin(), expanded.end());
  parsed.error =
      TakeFiles(named, typed.Given(Option::kColumns), typed.Given(Option::kRaw), options);
  return parsed;
}

}  // namespace vintrell
