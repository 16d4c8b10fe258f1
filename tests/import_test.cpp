// vintrell-import end to end: what vintrell-export writes comes back as the
// same bytes through every format; edits change only their fields; every
// bad value is said with its row and field, and then no file is made.
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/awkward_records.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "tests/hex.h"
#include "version.h"

namespace vintrell {
namespace {

using record_layout::FieldNamed;

// The three program paths and the source folder come from macros the build defines, so the tests
// run the built programs as separate processes and see only exit codes, output and files.
const std::string kExporter = VINTRELL_EXPORTER;
const std::string kImporter = VINTRELL_IMPORTER;
const std::string kLister = VINTRELL_PROGRAM;
const std::string kExample = std::string(VINTRELL_SOURCE_DIR) + "/examples/forums.db";

// Gives bare names, not paths, in a set, because a directory is listed in no fixed order.
// Subfolders count too, so comparing the whole set also catches a leftover partial file.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Records of random bytes: every length, flag and code a byte can hold.
std::string RandomRecords(int count) {
  // The seed is fixed and the standard fixes this generator's sequence, so each run tests the same
  // bytes and a failure can be repeated.
  std::mt19937 random(20270103);
  std::string bytes(static_cast<std::size_t>(count) * kRecordSize, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Records a sound builder would not write (awkward_records.h): lengths
// past their room, a flag of 7, codes without names, bytes past a text and
// where no field reads, 8-bit and control bytes and NULs in texts; then a
// record of zeros.
std::string DamagedRecords() {
  std::vector<RecordBytes> records = awkward::AwkwardRecords();
  records.push_back(RecordBytes{});
  return FileBytes(records);
}

// The name serves both as the value of -f and as the ending of the exported file.
struct Format {
  std::string name;
  std::vector<std::string> export_options;  // beside -f
};

// One name may stand here several times with different export options. "\\t" hands the exporter a
// backslash and a t, not a TAB character.
const Format kFormats[] = {
    {"jsonl", {}},
    {"json", {}},
    {"csv", {}},
    {"csv", {"-d", ";", "--bom", "--eol", "lf"}},
    {"csv", {"-d", "\\t", "--names", "snake"}},
    {"jsonl", {"--names", "snake"}},
#ifdef VINTRELL_HAVE_SQLITE
    {"sqlite", {}},
#endif
};

class Import : public FolderTest {
 protected:
  // Exports `input` in `format` into a file and imports that into
  // `target`; returns the import's run.
  RunResult RoundTrip(const std::string& input, const Format& format, bool raw,
                      const std::string& target) {
    std::vector<std::string> exporting = {"-f", format.name};
    exporting.insert(exporting.end(), format.export_options.begin(), format.export_options.end());
    if (raw) exporting.push_back("--raw");
    const std::string exported = dir() + kSeparator + "exported." + format.name;
    // Entries of the same name share one file, as the three csv ones share exported.csv. Without
    // the removal, an export that made nothing could leave the previous entry's rows to be
    // imported in its place.
    std::filesystem::remove(exported);
    exporting.insert(exporting.end(), {"-o", exported, input});
    const RunResult exported_run = RunProgram(kExporter, exporting);
    // A fatal ASSERT_ cannot be used in a function that returns a value, so after a failed export
    // the import still runs and its result is returned.
    EXPECT_EQ(exported_run.exit_code, 0) << exported_run.err;
    // The importer is told the format's name but none of the export options: it has to cope by
    // itself with the semicolon or TAB, the byte order mark, the line ends and the snake-case
    // names.
    return RunProgram(kImporter, {"-f", format.name, "-o", target, exported});
  }
  std::string Target() const { return dir() + kSeparator + "NEW.DB"; }
};

TEST_F(Import, WithRawEveryFileComesBackByteForByteThroughEveryFormat) {
  const std::pair<std::string, std::string> files[] = {
      {"example", ReadWholeFile(kExample)},
      {"random", RandomRecords(40)},
      {"damaged", DamagedRecords()},
      {"sound", SomeForums(150)},
  };
  for (const auto& [what, bytes] : files) {
    const std::string input = Write("FORUMS.DB", bytes);
    for (const Format& format : kFormats) {
      const std::string target = Target();
      // Every format must give the same bytes, so a target left by the format before would pass
      // the comparison even if this import wrote nothing.
      std::filesystem::remove(target);
      const RunResult run = RoundTrip(input, format, true, target);
      EXPECT_EQ(run.exit_code, 0) << what << " " << format.name << ": " << run.err;
      // Even the random and damaged records must come back without a warning, not just with exit
      // code 0.
      EXPECT_EQ(run.err, "") << what << " " << format.name;
      // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
      EXPECT_TRUE(ReadWholeFile(target) == bytes) << what << " " << format.name;
    }
  }
}

TEST_F(Import, WithoutRawASoundFileComesBackByteForByte) {
  // The random and damaged files are left out: their odd bytes are carried by --raw, which this
  // test does not pass. The empty file checks that no records at all still make a file of 0 bytes.
  const std::pair<std::string, std::string> files[] = {
      {"example", ReadWholeFile(kExample)},
      {"sound", SomeForums(150)},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : files) {
    const std::string input = Write("FORUMS.DB", bytes);
    for (const Format& format : kFormats) {
      const std::string target = Target();
      std::filesystem::remove(target);
      const RunResult run = RoundTrip(input, format, false, target);
      EXPECT_EQ(run.exit_code, 0) << what << " " << format.name << ": " << run.err;
      EXPECT_TRUE(ReadWholeFile(target) == bytes) << what << " " << format.name;
    }
  }
}

TEST_F(Import, StandardInputIsReadForDashOrNoFile) {
  const std::string input = Write("FORUMS.DB", ReadWholeFile(kExample));
  // Neither program is given -f here, and the importer reading standard input has no file name to
  // tell the format by.
  const std::string exported = dir() + kSeparator + "rows.jsonl";
  ASSERT_EQ(RunProgram(kExporter, {"--raw", "-o", exported, input}).exit_code, 0);
  // The second list is empty, so that run gets no file argument at all. It also finds the first
  // run's target in place and must succeed over it.
  for (const std::vector<std::string>& file : {std::vector<std::string>{"-"}, {}}) {
    std::vector<std::string> arguments = {"-o", Target()};
    arguments.insert(arguments.end(), file.begin(), file.end());
    RunOptions options;
    options.stdin_path = exported;
    const RunResult run = RunProgram(kImporter, arguments, options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(Target()), ReadWholeFile(kExample));
  }
}

// One row of the example's export with `from` replaced by `to`, imported.
struct Edit {
  std::string what;
  std::string from;
  std::string to;
  std::size_t offset;  // of the bytes checked
  std::string bytes;   // expected there
  std::string page;
  std::string report_line;  // in the lister's full report, with its line end
};

TEST_F(Import, EditsChangeTheirFieldsAndNothingElse) {
  const std::string example = ReadWholeFile(kExample);
  // --raw carries the bytes that no field reads. They are needed because the test compares the
  // whole record, not just its named fields.
  const RunResult exported = RunProgram(kExporter, {"--raw", "--forum", "IBMCOM", kExample});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  const RecordBytes base = [&] {
    RecordBytes record;
    // Takes the first record of the example as the base. The GoWord check that follows makes sure
    // it is the same forum that --forum picked for the export.
    std::copy_n(example.begin(), kRecordSize, record.begin());
    return record;
  }();
  ASSERT_EQ(RecordText(base, FieldNamed("GoWord").place), "IBMCOM");
  const std::size_t path = FieldNamed("Path").place.offset;
  const std::size_t user = FieldNamed("UserName").place.offset;
  // Expected texts start with their length byte: D:\FORUMS\IBM has 13 characters, hence 0x0d, in a
  // literal of its own because the D after it would be read as another hex digit. The new user
  // name is 5 characters; the explicit size 8 keeps the two NULs, which show that the "et" of the
  // longer old name is cleared. A changed purge code wins over the old text beside it in these
  // rows, which carry Raw.
  const Edit edits[] = {
      {"a path changed", R"("Path":"C:\\OZ\\IBMCOM")", R"("Path":"D:\\FORUMS\\IBM")", path,
       "\x0d"
       "D:\\FORUMS\\IBM",
       "cp437", "      Path          : D:\\FORUMS\\IBM\r\n"},
      {"a flag flipped", R"("UlOnPass1":false)", R"("UlOnPass1":true)",
       FieldNamed("UlOnPass1").place.offset, "\x01", "cp437", "      UL on Pass1   : Yes\r\n"},
      {"a mode by name", R"("PurgeBy":{"Code":3,"Text":"Days"})", R"("PurgeBy":{"Text":"manual"})",
       FieldNamed("PurgeBy").place.offset, "\x04", "cp437", "      Purge by      : Manual   \r\n"},
      {"a mode by code", R"("PurgeBy":{"Code":3,"Text":"Days"})",
       R"("PurgeBy":{"Code":2,"Text":"Days"})", FieldNamed("PurgeBy").place.offset, "\x02", "cp437",
       "      Purge by      : Sessions \r\n"},
      {"an 8-bit name in cp850", R"("UserName":"Harriet Quill")", R"("UserName":"S\u00f8ren")",
       user, std::string("\x05S\x9bren\0\0", 8), "cp850", "      User name     : S\x9bren\r\n"},
  };
  for (const Edit& edit : edits) {
    std::string row = exported.out;
    const std::size_t at = row.find(edit.from);
    // If the exporter ever spells the field differently, the case stops here instead of importing
    // an unedited row.
    ASSERT_NE(at, std::string::npos) << edit.what;
    row.replace(at, edit.from.size(), edit.to);
    const std::string rows = Write("rows.jsonl", row);
    // JSON carries the name as Unicode, so the page decides the byte written: U+00F8 becomes 0x9b
    // in cp850, while cp437 has no such character.
    const RunResult run = RunProgram(kImporter, {"-e", edit.page, "-o", Target(), rows});
    ASSERT_EQ(run.exit_code, 0) << edit.what << ": " << run.err;
    const std::string written = ReadWholeFile(Target());
    ASSERT_EQ(written.size(), kRecordSize) << edit.what;
    EXPECT_EQ(Hex(written.substr(edit.offset, edit.bytes.size())), Hex(edit.bytes)) << edit.what;
    // Every other field's bytes are the base's.
    std::size_t changed_end = edit.offset + 1;
    // Widens the exempt range from one byte to the whole field that starts at the offset, since a
    // new text may change bytes up to the field's end. For a one-byte flag or mode nothing more is
    // exempted.
    for (const auto& field : record_layout::kFields) {
      if (field.place.offset == edit.offset) changed_end = edit.offset + field.place.size;
    }
    for (std::size_t i = 0; i < kRecordSize; ++i) {
      if (i >= edit.offset && i < changed_end) continue;
      // Where char is signed, a byte of 0x80 or more would turn negative without the cast and not
      // equal the base's value.
      EXPECT_EQ(static_cast<unsigned char>(written[i]), base[i]) << edit.what << " byte " << i;
    }
    // The lister reads it as any other forum file, and so does --check.
    const RunResult listed = RunProgram(kLister, {Target()});
    EXPECT_NE(listed.out.find(edit.report_line), std::string::npos) << edit.what << listed.out;
    EXPECT_EQ(RunProgram(kExporter, {"--check", Target()}).exit_code, 0) << edit.what;
  }
}

TEST_F(Import, EveryBadValueIsSaidWithItsRowAndFieldAndNoFileIsMade) {
  struct Case {
    std::string format;
    std::string rows;
    std::vector<std::string> messages;  // after "vintrell-import: FILE: "
  };
  // The row number is the position among the data rows, while Record is the value the row itself
  // carries: Record 9 stands in row 1. Messages within a row need not follow the row's own order:
  // RemDupes comes before PurgeCount although it is written after it. A line that is not JSON does
  // not end the reading, so row 3 is still checked after row 2 fails. In the Method case, row 1
  // with both values empty is accepted.
  const Case cases[] = {
      {"jsonl",
       "{\"Record\":1,\"Service\":\"CISXY\"}\n{\"Record\":2,\"UserName\":\"S\\u00f8ren\"}\n",
       {"row 1 (Record 1): Service: a text of 5 characters, longer than its room of 4",
        "row 2 (Record 2): UserName: the character U+00F8 is not in cp437"}},
      {"jsonl",
       "{\"PurgeCount\":300,\"RemDupes\":\"maybe\"}\n",
       {"row 1: RemDupes: 'maybe' is not a flag (true, false, 1 or 0)",
        "row 1: PurgeCount: '300' is not a count from 0 to 255"}},
      {"json",
       "[{\"Record\":9,\"PurgeBy\":{\"Text\":\"Weekly\"}}]",
       {"row 1 (Record 9): PurgeBy: 'Weekly' is not a purge mode (Always, Never, Sessions, Days "
        "or Manual)"}},
      {"csv",
       "Record,Raw\r\n4,00ff\r\n",
       {"row 1 (Record 4): Raw: not the 1280 hex digits of a 640-byte record"}},
      {"csv", "Method,MethodCode\n,\nAsk,1\n", {"row 2: Method: 'Ask' and MethodCode 1 disagree"}},
      {"jsonl",
       "{\"ForumName\":\"A\"}\n{\"ForumName\" 1}\n{\"PurgeCount\":999}\n{\"ForumName\":\n",
       {"row 2: not JSON: ':' expected", "row 3: PurgeCount: '999' is not a count from 0 to 255",
        "row 4: not JSON: the input ends where a value should be"}},
      {"csv", "ForumName,GoWord\nA\n", {"row 1: 1 values where the header names 2 columns"}},
  };
  for (const Case& c : cases) {
    const std::string rows = Write("rows." + c.format, c.rows);
    const RunResult run = RunProgram(kImporter, {"-f", c.format, "-o", Target(), rows});
    EXPECT_EQ(run.exit_code, 3) << c.rows;
    std::string said;
    for (const std::string& message : c.messages) {
      said += "vintrell-import: " + rows + ": " + message + "\n";
    }
    // The whole error output is compared, so the order of the messages counts and an extra line
    // fails the case.
    EXPECT_EQ(run.err, said) << c.rows;
    EXPECT_EQ(NamesIn(dir()), (std::set<std::string>{"rows." + c.format})) << c.rows;
    // The next case may use another ending, and a leftover rows.jsonl would then break its check
    // of the folder's names.
    std::filesystem::remove(rows);
  }
}

TEST_F(Import, EachFailureHasItsExitCodeAndLeavesTheTargetAsItWas) {
  const std::string good = Write("rows.jsonl", "{\"ForumName\":\"A\"}\n");
  // These bytes are not a forum file, so any write to the target shows up in the comparison after
  // each run.
  const std::string kept = Write("KEPT.DB", "the user's own");
  std::filesystem::create_directory(dir() + kSeparator + "folder");
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  };
  // Exit code 1 is for options and column names, 2 for an input that cannot be used, 4 for a
  // target that cannot be written; the same folder gives 4 as target and 2 as input. The Write
  // calls make bad.jsonl and bad.csv while the table is built. An empty message matches any text,
  // so the case with the absent folder checks just the exit code and the program's prefix.
  const Case cases[] = {
      {{"-o", kept, Write("bad.jsonl", "{\"Colour\":1,\"ForumName\":\"A\"}\n")},
       1,
       "row 1: unknown column 'Colour'; valid names: "},
      {{"-f", "csv", "-o", kept, Write("bad.csv", "Size,ForumName\n1,A\n")},
       1,
       "unknown column 'Size'; valid names: "},
      {{"-o", kept, dir() + kSeparator + "missing.jsonl"}, 2, "missing.jsonl: "},
      {{"-o", kept, kept}, 2, "is also the input"},
      {{"-o", dir() + kSeparator + "folder", good}, 4, "Is a directory"},
      {{"-o", dir() + kSeparator + "no" + kSeparator + "such", good}, 4, ""},
      {{"--bogus", "-o", kept, good}, 1, "unknown option '--bogus'"},
      {{"-o", kept, dir() + kSeparator + "folder"}, 2, "Is a directory"},
  };
  // Copied into a vector so that the SQLite cases can be added when that support is built in.
  std::vector<Case> all(std::begin(cases), std::end(cases));
#ifdef VINTRELL_HAVE_SQLITE
  const std::string database = dir() + kSeparator + "forums.sqlite";
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", database, kExample}).exit_code, 0);
  all.push_back({{"-f", "sqlite", "--table", "other", "-o", kept, database},
                 2,
                 "no table 'other' (--table names it)"});
  all.push_back({{"-f", "sqlite", "-o", kept, good}, 2, "rows.jsonl: "});  // no database
  all.push_back({{"-f", "sqlite", "-o", database, database}, 2, "is also the input"});
  all.push_back({{"-f", "sqlite", "-o", kept, dir() + kSeparator + "missing.sqlite"},
                 2,
                 "missing.sqlite: File not found"});
#endif
  for (const Case& c : all) {
    const RunResult run = RunProgram(kImporter, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.back() << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("vintrell-import: ")) << run.err;
    EXPECT_EQ(ReadWholeFile(kept), "the user's own");
  }
  // Every input made above, and nothing else: a new target or a partial file left by any of the
  // failed runs would be an extra name.
  std::set<std::string> names = {"rows.jsonl", "KEPT.DB", "folder", "bad.jsonl", "bad.csv"};
#ifdef VINTRELL_HAVE_SQLITE
  names.insert("forums.sqlite");
#endif
  EXPECT_EQ(NamesIn(dir()), names);
}

TEST_F(Import, HelpAndVersionGoToStandardOutput) {
  const RunResult help = RunProgram(kImporter, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  for (const std::string option : {"--format", "--encoding", "--table", "--output", "--help",
                                   "--version", "jsonl", "json", "csv", "sqlite", "cp850"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const RunResult version = RunProgram(kImporter, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "vintrell-import " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
}

TEST_F(Import, HelpOnAFullDiskSaysSo) {
  SKIP_UNLESS_POSIX("/dev/full");
  // On Linux /dev/full opens normally but refuses every write for lack of space. Buffered output
  // may fail only when it is flushed, so the program has to check that too before it picks its
  // exit code.
  const RunResult full = RunProgram(kImporter, {"--help"}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.exit_code, 4);
  EXPECT_EQ(full.err, "vintrell-import: standard output: Disk write error\n");
}

TEST_F(Import, MoreRecordsThanTheDosProgramCountsWarn) {
  std::string rows = "ForumName\n";
  // 65536 is one more than 65535, the smallest number that warns. The header line is not a record
  // and does not count.
  for (int i = 0; i < 65536; ++i) rows += "F\n";
  const RunResult run =
      RunProgram(kImporter, {"-f", "csv", "-o", Target(), Write("many.csv", rows)});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "vintrell-import: " + Target() +
                         ": warning: 65536 records, more than the DOS program counts (65535)\n");
  // The warning does not cut the file short: all 65536 records are written, 41,943,040 bytes at
  // 640 each.
  EXPECT_EQ(std::filesystem::file_size(Target()), 65536u * kRecordSize);
}

}  // namespace
}  // namespace vintrell
