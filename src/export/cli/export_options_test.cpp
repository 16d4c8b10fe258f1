/*
 * Runs ParseExportOptions and TableNameProblem over tables of command lines and names, with no
 * export made. A case gives the arguments after the program name and what must come back: the
 * options read from them or the whole text of the error, so rewording a message means changing its
 * row here. An empty error stands for a command line that is taken. In most loops the last part of
 * a check prints something from the case, since the loop alone would not tell which row failed.
 * What an unknown format's message lists, and how sqlite and xlsx are refused, depend on
 * kHaveSqlite and kHaveXlsx, so the expected text is chosen from the same constants.
 */
#include "export/cli/export_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/column_names_list.h"

namespace vintrell {
namespace {

// A value may follow its option as the next argument, be joined to the short form (-fjson) or come
// after the long form's "=". Options may also stand after the FILE, as in "f.db --encoding
// latin1".
TEST(ParseExportOptionsTest, ShortAndLongForms) {
  struct Case {
    std::vector<std::string_view> arguments;
    ExportFormat format;
    CodePage encoding;
    std::vector<std::string> forums;
    std::string file;
  };
  // What a row leaves out must come back as the default: jsonl, cp437 and no forums. --forum adds
  // to its list in either spelling, so "--forum a --forum=b" gives a and then b, and "-" is kept
  // as a FILE rather than read as an option.
  const Case cases[] = {
      {{"f.db"}, ExportFormat::kJsonLines, CodePage::kCp437, {}, "f.db"},
      {{"-f", "csv", "f.db"}, ExportFormat::kCsv, CodePage::kCp437, {}, "f.db"},
      {{"-fjson", "f.db"}, ExportFormat::kJson, CodePage::kCp437, {}, "f.db"},
      {{"--format=csv", "-elatin1", "f.db"}, ExportFormat::kCsv, CodePage::kLatin1, {}, "f.db"},
      {{"f.db", "--encoding", "latin1"}, ExportFormat::kJsonLines, CodePage::kLatin1, {}, "f.db"},
      {{"--forum", "a", "--forum=b", "-"},
       ExportFormat::kJsonLines,
       CodePage::kCp437,
       {"a", "b"},
       "-"},
      {{"--", "-f"}, ExportFormat::kJsonLines, CodePage::kCp437, {}, "-f"},  // a file named -f
  };
  for (const Case& c : cases) {
    // The parser takes a span, which only points at the arguments, so the vector has to outlive
    // the call. The forums and files it gives back are strings of their own.
    const ParsedExportOptions parsed = ParseExportOptions(c.arguments);
    // ASSERT, not EXPECT: a refused command line may leave files empty, and front() on an empty
    // vector is undefined. A failure here ends the whole test, so the rows after it are not tried.
    ASSERT_EQ(parsed.error, "") << c.arguments[0];
    EXPECT_EQ(parsed.options.format, c.format) << c.arguments[0];
    EXPECT_EQ(parsed.options.encoding, c.encoding) << c.arguments[0];
    EXPECT_EQ(parsed.options.forums, c.forums) << c.arguments[0];
    EXPECT_EQ(parsed.options.files.front(), c.file) << c.arguments[0];
  }
}

TEST(ParseExportOptionsTest, Errors) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // "--form" is one letter from --forum but two from --format, hence the suggestion. "-d" takes a
  // single ASCII byte, so the rows try two bytes, the quote, a digit, a control character and a
  // byte above 0x7F. In the last row the second -e is already at fault when it is reached, before
  // --bogus, so the conflict is what is told.
  const Case cases[] = {
      {{}, "missing FILE"},
      {{"-x", "f"}, "unknown option '-x'"},
      {{"--form=csv", "f"},
       "unknown option '--form=csv'; did you mean --forum?"},  // no abbreviations
      {{"-hv", "f"}, "unknown option '-hv'"},                  // no bundling
      {{"--format"}, "option '--format' needs a value"},
      {{"--encoding=utf8", "f"},
       "unknown encoding 'utf8' (cp437, cp850, cp852, cp865, cp866 or latin1)"},
      {{"--lenient=1", "f"}, "option '--lenient' takes no value"},
      {{"--info", "a", "b"}, "--info takes one FILE"},
      {{"--keep-going", "a", "b"},
       "--keep-going has no effect with -f jsonl on standard output, "
       "which keeps the other files' records anyway"},
      {{"--forum", "ibmcom,,dbase", "f"}, "empty GO word in --forum 'ibmcom,,dbase'"},
      {{"--forum=", "f"}, "empty GO word in --forum ''"},
      {{"--columns", "Record,Nope", "f"},
       "unknown column 'Nope'; valid names: " + AllColumnNames()},
      {{"--columns", "Record,", "f"},
       "empty column name in --columns; valid names: " + AllColumnNames()},
      {{"--columns", "goword,GoWord", "f"}, "column 'GoWord' given twice"},
      {{"-f", "csv", "-d", "ab", "f"},
       "delimiter 'ab' is not one byte of TAB (\\t), the blank or ASCII punctuation other than "
       "the quote"},
      {{"-f", "csv", "-d", "\"", "f"},
       "delimiter '\"' is not one byte of TAB (\\t), the blank or ASCII punctuation other than "
       "the quote"},
      {{"-f", "csv", "-d", "1", "f"},
       "delimiter '1' is not one byte of TAB (\\t), the blank or ASCII punctuation other than "
       "the quote"},
      {{"-f", "csv", "-d", "\r", "f"},
       "delimiter '\r' is not one byte of TAB (\\t), the blank or ASCII punctuation other than "
       "the quote"},
      {{"-f", "csv", "-d", "\xa7", "f"},
       "delimiter '\xa7' is not one byte of TAB (\\t), the blank or ASCII punctuation other "
       "than the quote"},
      {{"--fields", "f"}, "--fields describes every file and takes no FILE"},
      // The first fault in the order typed is the one told; -f's value,
      // read after the others, after every other fault.
      {{"-e", "utf8", "--bogus", "f"},
       "unknown encoding 'utf8' (cp437, cp850, cp852, cp865, cp866 or latin1)"},
      {{"--bogus", "-e", "utf8", "f"}, "unknown option '--bogus'"},
      {{"-f", "nope", "--bogus", "f"}, "unknown option '--bogus'"},
      {{"-e", "cp437", "-e", "cp850", "--bogus", "f"},
       "-e is given twice with different values: 'cp437' and 'cp850'"},
  };
  for (const Case& c : cases) {
    // The message is the expected error, not arguments[0] as in the test above: the first row has
    // no arguments to index.
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << c.error;
  }
  // --help stands without a FILE and still gives no error, where the empty command line above
  // gives "missing FILE". The arguments are put in a named vector because both calls read them.
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_TRUE(ParseExportOptions(help).options.help);
  EXPECT_EQ(ParseExportOptions(help).error, "");
}

// A stand-in for the host's expansion of a FILE: "a*.db" stands for two
// files, anything else for itself.
std::vector<std::string> TwoForAPattern(std::string_view file) {
  // The name is compared whole and no pattern is matched, so the test needs no files on disk. The
  // signature is that of ParseExportOptions' `expand` parameter, which takes a plain function
  // pointer.
  if (file == "a*.db") return {"a1.db", "a2.db"};
  return {std::string(file)};
}

TEST(ParseExportOptionsTest, TheFilesAPatternStandsForAreTheFiles) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string> files;
    bool source;  // each record says its FILE
    std::string error;
  };
  // Files are counted after the expansion: "a*.db" is one argument but two files, so an export
  // gains the Source column and --info refuses it. --check takes both files without the column.
  // The names a pattern gives go where the pattern stood, so "b.db a*.db" keeps b.db first.
  const Case cases[] = {
      {{"a*.db"}, {"a1.db", "a2.db"}, true, ""},
      {{"b.db", "a*.db"}, {"b.db", "a1.db", "a2.db"}, true, ""},
      {{"--", "a*.db"}, {"a1.db", "a2.db"}, true, ""},
      {{"--check", "a*.db"}, {"a1.db", "a2.db"}, false, ""},
      // Standard input and option values are no FILE to expand.
      {{"-"}, {"-"}, false, ""},
      {{"-o", "a*.db", "b.db"}, {"b.db"}, false, ""},
      {{"--info", "a*.db"}, {}, false, "--info takes one FILE"},
  };
  for (const Case& c : cases) {
    const ParsedExportOptions parsed = ParseExportOptions(c.arguments, TwoForAPattern);
    EXPECT_EQ(parsed.error, c.error) << c.arguments.back();
    // A refused row lists no files, and the front() of its empty list below would be undefined.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.files, c.files) << c.arguments.back();
    EXPECT_EQ(parsed.options.files.front(), c.files.front()) << c.arguments.back();
    EXPECT_EQ(parsed.options.columns.Has(kSourceColumn), c.source) << c.arguments.back();
  }
  // Without the host's expansion a FILE stands for itself.
  const std::vector<std::string_view> pattern = {"a*.db"};
  // `expand` is left at its default, null, and the pattern must come through as typed, the star
  // included.
  EXPECT_EQ(ParseExportOptions(pattern).options.files, std::vector<std::string>{"a*.db"});
}

// The formats an unknown one's message lists: this build's.
std::string BuiltFormats() {
  // Each pair of flags has a text of its own because "or" moves to whichever format comes last:
  // with SQLite alone the list ends "sql or sqlite". These are an export's formats, so text, which
  // only --fields and --check write, is not among them. A new export format has to be added to
  // each text that applies.
  return kHaveSqlite && kHaveXlsx ? "jsonl, json, csv, sql, sqlite or xlsx"
         : kHaveSqlite            ? "jsonl, json, csv, sql or sqlite"
         : kHaveXlsx              ? "jsonl, json, csv, sql or xlsx"
                                  : "jsonl, json, csv or sql";
}

// A slip of an option's name or of a value from a list gets the nearest
// name; what is far from every name gets none.
TEST(ParseExportOptionsTest, MistypedNamesGetTheNearest) {
  // For the rows without a mode option, which are exports. The rows with --check, --fields or
  // --info spell their lists out, since none of those modes writes sqlite or xlsx and the build
  // makes no difference.
  const std::string formats = BuiltFormats();
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // Only a format the mode writes is suggested: "sqll" is one letter from sql, yet --check gives
  // no hint because it does not write sql, while --fields does. This holds even where -f comes
  // before the mode, as its value is read after the other options. Option names are matched with
  // their case, so --Raw is unknown, and with "--fromat=csv" the message repeats the whole
  // argument but suggests the name alone.
  const Case cases[] = {
      {{"--fromat", "csv", "f"}, "unknown option '--fromat'; did you mean --format?"},
      {{"--fromat=csv", "f"}, "unknown option '--fromat=csv'; did you mean --format?"},
      {{"--keepgoing", "f"}, "unknown option '--keepgoing'; did you mean --keep-going?"},
      {{"--Raw", "f"}, "unknown option '--Raw'; did you mean --raw?"},
      {{"--verbose", "f"}, "unknown option '--verbose'"},
      {{"-f", "jsno", "f"}, "unknown format 'jsno' (" + formats + "); did you mean json?"},
      {{"--format=cvs", "f"}, "unknown format 'cvs' (" + formats + "); did you mean csv?"},
      {{"-f", "xml", "f"}, "unknown format 'xml' (" + formats + ")"},
      // Each mode lists its own formats, wherever its option stands.
      {{"-f", "xml", "--check", "f"}, "unknown format 'xml' (text, jsonl, json or csv)"},
      {{"--check", "-f", "sqll", "f"}, "unknown format 'sqll' (text, jsonl, json or csv)"},
      {{"-f", "sqll", "--fields"},
       "unknown format 'sqll' (text, jsonl, json, csv or sql); did you mean sql?"},
      {{"-f", "xml", "--info", "f"}, "unknown format 'xml' (jsonl, json or csv)"},
      {{"-e", "cp473", "f"},
       "unknown encoding 'cp473' (cp437, cp850, cp852, cp865, cp866 or latin1); did you mean "
       "cp437?"},
      {{"-e", "latin-1", "f"},
       "unknown encoding 'latin-1' (cp437, cp850, cp852, cp865, cp866 or latin1); did you mean "
       "latin1?"},
      {{"--names", "snak", "f"}, "unknown --names 'snak' (fields or snake); did you mean snake?"},
      {{"-f", "sql", "--schema", "crate", "f"},
       "unknown --schema 'crate' (create, replace or none); did you mean create?"},
      {{"-f", "sql", "--dialect", "postgres", "f"},
       "unknown --dialect 'postgres' (portable, postgresql or mysql); did you mean postgresql?"},
      {{"-f", "csv", "--eol", "crl", "f"}, "unknown --eol 'crl' (crlf or lf); did you mean crlf?"},
      {{"--columns", "Record,GoWrd", "f"},
       "unknown column 'GoWrd' (did you mean GoWord?); valid names: " + AllColumnNames()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << c.error;
  }
}

// --dialect mysql keys rows by a VARCHAR Source: a FILE name that could not
// fit it is refused before anything is read.
TEST(ParseExportOptionsTest, TheMysqlDialectTakesSourcesItsKeyHolds) {
  // The longest name that is taken and one byte more, 760 and 761. At four bytes a character, 760
  // characters come to 3040 bytes and leave 32 of InnoDB's 3072 for the rest of the key. Both
  // strings must outlive the cases, whose arguments are views into them.
  const std::string fits(kMaxMysqlSource, 'f');
  const std::string longer(kMaxMysqlSource + 1, 'f');
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;  // empty: taken
  };
  // The limit matters where Source is a column, so these rows bring it in with a second FILE or by
  // naming it in --columns. The same 761 bytes are taken when no mysql dialect is asked for.
  const Case cases[] = {
      {{"-f", "sql", "--dialect", "mysql", "f"}, ""},
      {{"-f", "sql", "--dialect", "mysql", fits, "g"}, ""},
      {{"-f", "sql", "--dialect", "mysql", "--columns", "Source,Record", fits}, ""},
      {{"-f", "sql", "--dialect", "mysql", longer, "g"},
       "a FILE name of 761 bytes is longer than the 760 characters --dialect mysql keys a "
       "Source by"},
      {{"-f", "sql", longer, "g"}, ""},  // the other dialects keep it as TEXT
      {{"-f", "sql", "--dialect", "oracle", "f"},
       "unknown --dialect 'oracle' (portable, postgresql or mysql)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << c.arguments.size();
  }
}

// An option of one value given again with another is a usage error, not a
// silent choice of the last; the same value again (however it is spelled)
// is the same choice. --forum adds to its list and may repeat.
TEST(ParseExportOptionsTest, AnOptionGivenAgainMustSayTheSame) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // Values are compared by what they mean: "\\t" and "tab" are both TAB, and column names match
  // whatever their case. The message shows the values as typed, the earlier first, but names the
  // option by its short form where it has one, so "--format=csv -fjson" is told as -f.
  const Case cases[] = {
      {{"-f", "json", "-f", "csv", "f"},
       "-f is given twice with different values: 'json' and 'csv'"},
      {{"--format=csv", "-fjson", "f"},
       "-f is given twice with different values: 'csv' and 'json'"},
      {{"-e", "cp437", "--encoding", "cp850", "f"},
       "-e is given twice with different values: 'cp437' and 'cp850'"},
      {{"--columns", "GoWord", "--columns=Record,GoWord", "f"},
       "--columns is given twice with different values: 'GoWord' and 'Record,GoWord'"},
      {{"-o", "a.json", "-o", "b.json", "f"},
       "-o is given twice with different values: 'a.json' and 'b.json'"},
      {{"-f", "csv", "-d", ";", "-d", ",", "f"},
       "-d is given twice with different values: ';' and ','"},
      // A value that is wrong in itself says so first.
      {{"-f", "csv", "-f", "nope", "f"}, "unknown format 'nope' (" + BuiltFormats() + ")"},
      {{"-f", "json", "-f", "json", "f"}, ""},
      {{"-e", "latin1", "-elatin1", "f"}, ""},
      {{"--columns", "goword,record", "--columns", "GoWord,Record", "f"}, ""},
      {{"-f", "csv", "-d", "\\t", "-d", "tab", "f"}, ""},
      {{"--forum", "a", "--forum", "b", "f"}, ""},
  };
  for (const Case& c : cases) {
    // The second argument can be indexed because the shortest row has three.
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << c.arguments[1];
  }
}

// One rule for every mode: an option that changes nothing in the mode and
// format chosen is a usage error that names both.
TEST(ParseExportOptionsTest, AnOptionWithoutEffectIsAUsageError) {
  // In --help's order.
  const std::string check = ", which takes only -f, -o, -d, --no-header, --bom and --eol";
  // --info and --check take the same options, so one ending serves both. If one of them gains an
  // option, this needs a text of its own.
  const std::string& info = check;
  // --fields describes the layout, so it also takes what changes that: the columns, their names
  // and the table. --batch is not among them, because it only groups rows and no rows are written.
  const std::string fields =
      ", which takes only -f, --columns, --raw, --names, -o, -d, --no-header, --bom, --eol, "
      "--table, --schema and --dialect";
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;  // empty: taken
  };
  // There are two forms of refusal. If the option does nothing in any format of the mode, the
  // message lists what the mode takes, as for "--info --raw". If another format of the mode would
  // use it, the message names that format, as for "--info --bom", and shows the default format
  // when -f was not given. Where two modes are typed, these rows keep the first and refuse the
  // second. A format whose library is not in the build is told as such before the mode is
  // considered.
  const Case cases[] = {
      // An export: the options of one format with another.
      {{"--bom", "f"}, "--bom has no effect with -f jsonl, only with -f csv"},
      {{"-f", "json", "--guard-formulas", "f"},
       "--guard-formulas has no effect with -f json, only with -f csv"},
      {{"-f", "sql", "-d", ";", "f"}, "--delimiter has no effect with -f sql, only with -f csv"},
      {{"-f", "sql", "--no-header", "f"},
       "--no-header has no effect with -f sql, only with -f csv"},
      {{"-f", "json", "--eol", "lf", "f"}, "--eol has no effect with -f json, only with -f csv"},
      {{"--table", "t", "f"},
       "--table has no effect with -f jsonl, only with -f sql, sqlite or xlsx"},
      {{"-f", "csv", "--batch", "5", "f"}, "--batch has no effect with -f csv, only with -f sql"},
      {{"-f", "json", "--schema", "none", "f"},
       "--schema has no effect with -f json, only with -f sql"},
      {{"--dialect", "postgresql", "f"}, "--dialect has no effect with -f jsonl, only with -f sql"},
      {{"-f", "sql", "--append", "f"}, "--append has no effect with -f sql, only with -f sqlite"},
      {{"-f", "csv", "--replace", "f"}, "--replace has no effect with -f csv, only with -f sqlite"},
      {{"-f", "text", "f"}, "an export writes jsonl, json, csv, sql, sqlite or xlsx, not -f text"},
      {{"-f", "csv", "-d", ";", "--bom", "--no-header", "--guard-formulas", "--eol", "lf", "f"},
       ""},
      {{"-f", "sql", "--table", "t", "--batch", "5", "--schema", "none", "f"}, ""},
      // --info: one summary line, of JSON or CSV.
      {{"--info", "--columns", "Path", "f"}, "--columns has no effect with --info" + info},
      {{"--info", "--raw", "f"}, "--raw has no effect with --info" + info},
      {{"--info", "--forum", "a", "f"}, "--forum has no effect with --info" + info},
      {{"--info", "-f", "csv", "--guard-formulas", "f"},
       "--guard-formulas has no effect with --info" + info},
      {{"--info", "-e", "cp850", "f"}, "--encoding has no effect with --info" + info},
      {{"--info", "--names", "snake", "f"}, "--names has no effect with --info" + info},
      {{"--info", "--lenient", "f"}, "--lenient has no effect with --info" + info},
      {{"--info", "--keep-going", "f"}, "--keep-going has no effect with --info" + info},
      {{"--info", "--table", "t", "f"}, "--table has no effect with --info" + info},
      {{"--info", "--bom", "f"}, "--bom has no effect with --info -f jsonl, only with -f csv"},
      {{"-f", "sql", "--info", "f"}, "--info writes jsonl, json or csv, not -f sql"},
      {{"-f", "text", "--info", "f"}, "--info writes jsonl, json or csv, not -f text"},
      {{"--info", "-f", "csv", "-d", ";", "--bom", "--no-header", "--eol", "lf", "-o", "x", "f"},
       ""},
      // --fields: the layout, which no FILE's records shape.
      {{"--fields", "--forum", "a"}, "--forum has no effect with --fields" + fields},
      {{"--fields", "-e", "cp850"}, "--encoding has no effect with --fields" + fields},
      {{"--fields", "--lenient"}, "--lenient has no effect with --fields" + fields},
      {{"--fields", "--keep-going"}, "--keep-going has no effect with --fields" + fields},
      {{"--fields", "--info"}, "--info has no effect with --fields" + fields},
      {{"--fields", "-f", "csv", "--guard-formulas"},
       "--guard-formulas has no effect with --fields" + fields},
      {{"--fields", "--batch", "5", "-f", "sql"}, "--batch has no effect with --fields" + fields},
      {{"--fields", "--raw"},
       "--raw has no effect with --fields -f text, only with -f json or sql"},
      // -f json: the loader types of the CSV of these columns.
      {{"--fields", "-f", "json", "--columns", "Path", "--names", "snake", "--raw"}, ""},
      {{"--fields", "-f", "jsonl", "--columns", "Path"},
       "--columns has no effect with --fields -f jsonl, only with -f json or sql"},
      {{"--fields", "--names", "snake"},
       "--names has no effect with --fields -f text, only with -f json or sql"},
      {{"--fields", "-f", "jsonl", "--table", "t"},
       "--table has no effect with --fields -f jsonl, only with -f sql"},
      {{"--fields", "-d", ";"},
       "--delimiter has no effect with --fields -f text, only with -f csv"},
      {{"--fields", "-f", "sqlite", "-o", "x"},
       kHaveSqlite ? "--fields writes text, jsonl, json, csv or sql, not -f sqlite"
                   : "-f sqlite is not in this build (made without the SQLite library)"},
      {{"--fields", "-f", "xlsx", "-o", "x"},
       kHaveXlsx ? "--fields writes text, jsonl, json, csv or sql, not -f xlsx"
                 : "-f xlsx is not in this build (made without libxlsxwriter)"},
      {{"--fields", "-f", "csv", "-d", ";", "--bom", "--no-header", "--eol", "lf", "-o", "x"}, ""},
      {{"--fields", "-f", "sql", "--columns", "Path", "--raw", "--names", "snake", "--table", "t",
        "--schema", "replace", "--dialect", "postgresql"},
       ""},
      // --check: findings, which no option of the records shapes.
      {{"--check", "--names", "snake", "f"}, "--names has no effect with --check" + check},
      {{"--check", "--fields", "f"}, "--fields has no effect with --check" + check},
      {{"--check", "--info", "f"}, "--info has no effect with --check" + check},
      {{"--check", "-d", ";", "f"},
       "--delimiter has no effect with --check -f text, only with -f csv"},
      {{"--check", "-f", "sql", "f"}, "--check writes text, jsonl, json or csv, not -f sql"},
      {{"--check", "-f", "csv", "-d", ";", "--bom", "--no-header", "--eol", "lf", "-o", "x", "f"},
       ""},
  };
  for (const Case& c : cases) {
    // Many rows begin with the same arguments, so the message joins the whole command line. Each
    // view is made a string first, as a string and a view cannot be added with + before C++26.
    std::string shown;
    for (const std::string_view argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(ParseExportOptions(c.arguments).error, c.error) << shown;
  }
}

TEST(ParseExportOptionsTest, CsvLineEnds) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view line_end;
    std::string error;
  };
  // Without --eol the line end is the chosen format's own, CRLF for CSV, and --eol replaces it in
  // --check as in an export. The refused row's empty line end is a filler that is not compared.
  const Case cases[] = {
      {{"-f", "csv", "f"}, "\r\n", ""},  // RFC 4180's
      {{"-f", "csv", "--eol", "crlf", "f"}, "\r\n", ""},
      {{"-f", "csv", "--eol=lf", "f"}, "\n", ""},
      {{"--check", "-f", "csv", "--eol", "lf", "f"}, "\n", ""},
      {{"-f", "csv", "--eol", "cr", "f"}, "", "unknown --eol 'cr' (crlf or lf)"},
  };
  for (const Case& c : cases) {
    const ParsedExportOptions parsed = ParseExportOptions(c.arguments);
    // The third argument is the first that can tell most rows apart, and the shortest row has just
    // three.
    EXPECT_EQ(parsed.error, c.error) << c.arguments[2];
    if (c.error.empty()) {
      EXPECT_EQ(parsed.options.line_end, c.line_end) << c.arguments[2];
    }
  }
}

TEST(ParseExportOptionsTest, ForumListsColumnsAndCsvSettings) {
  // "\\t" is a backslash and a t, two characters as a shell would pass them, and must come out as
  // the single TAB byte checked below. Both --forum options are kept: the first splits at its
  // comma and the second adds x after it.
  const std::vector<std::string_view> arguments = {
      "--forum", "ibmcom,DBASE", "--forum=x",         "-f",    "csv",         "-d",
      "\\t",     "--columns",    "raw,GOWORD,Record", "--bom", "--no-header", "--guard-formulas",
      "f"};
  const ParsedExportOptions parsed = ParseExportOptions(arguments);
  ASSERT_EQ(parsed.error, "");
  const ExportOptions& o = parsed.options;
  // GO words keep the case and order they were typed in, unlike column names, which are looked up
  // without regard to case. The outer parentheses are needed: braces do not stop the preprocessor
  // from splitting a macro's arguments at the commas inside them.
  EXPECT_EQ(o.forums, (std::vector<std::string>{"ibmcom", "DBASE", "x"}));
  EXPECT_EQ(o.delimiter, '\t');
  EXPECT_TRUE(o.bom);
  EXPECT_FALSE(o.header);
  EXPECT_TRUE(o.guard_formulas);
  // Copied into a vector so that the whole list, order included, is compared at once.
  const std::vector<ColumnId> chosen(o.columns.view().begin(), o.columns.view().end());
  // The columns keep the order of --columns, not that of the column table: Raw was typed first and
  // stays first. GOWORD is column 2.
  EXPECT_EQ(chosen, (std::vector<ColumnId>{kRawColumn, 2, kRecordColumn}));

  // --raw adds Raw to the columns, chosen or not, once.
  struct Case {
    std::vector<std::string_view> arguments;
    std::size_t count;
    ColumnId last;
  };
  // The counts start from all columns: one FILE leaves out Source and Raw, hence minus 2, and
  // --raw or a second FILE brings one back. With "f g" the last column is still the one before
  // Raw, so Source did not go to the end. "--raw --columns=Raw,Path" gives 2 and ends with Path,
  // column 4: Raw stays where --columns put it and is not added again. With --columns=Path a
  // second FILE adds nothing, and the count is 1.
  const Case cases[] = {
      {{"f"}, kColumnCount - 2, kRawColumn - 1},
      {{"--raw", "f"}, kColumnCount - 1, kRawColumn},
      {{"--columns=Path", "--raw", "f"}, 2, kRawColumn},
      {{"--raw", "--columns=Raw,Path", "f"}, 2, 4},
      // Several FILEs: Source first, unless --columns chose.
      {{"f", "g"}, kColumnCount - 1, kRawColumn - 1},
      {{"--raw", "f", "g"}, kColumnCount, kRawColumn},
      {{"--columns=Path", "f", "g"}, 1, 4},
  };
  for (const Case& c : cases) {
    const ParsedExportOptions one = ParseExportOptions(c.arguments);
    // ASSERT again, because back() below needs a list that is not empty.
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.options.columns.count, c.count) << c.arguments[0];
    EXPECT_EQ(one.options.columns.view().back(), c.last) << c.arguments[0];
  }
}

TEST(ParseExportOptionsTest, TableNamesThatCanGoIntoSql) {
  for (const std::string_view good : {"forums", "_t", "Forums_1995", "a"}) {
    EXPECT_EQ(TableNameProblem(good), "") << good;
  }
  // 63 characters is the longest name taken. The same string with one more, 64, is refused further
  // down, so both sides of the limit are held.
  const std::string longest(63, 'x');
  EXPECT_EQ(TableNameProblem(longest), "");
  for (const std::string_view bad :
       {"", "1forums", "forums;drop", "f\"x", "a b", "t-1", "caf\xc3\xa9", "x.y"}) {
    // Only the refusal is checked, not its wording. The names fail for different reasons: nothing
    // at all, a digit in front, or a byte that is no ASCII letter, digit or underscore, as with
    // the two bytes of the accented letter in UTF-8.
    EXPECT_NE(TableNameProblem(bad), "") << bad;
  }
  EXPECT_NE(TableNameProblem(longest + "x"), "");
  // Each character here is allowed and the length is fine, so only the prefix can be at fault. It
  // is written with capitals to hold that sqlite_ is matched in any case, and the message repeats
  // the name as typed.
  EXPECT_EQ(TableNameProblem("SQLite_master"),
            "table name 'SQLite_master' starts with sqlite_, which SQLite reserves");
}

}  // namespace
}  // namespace vintrell
