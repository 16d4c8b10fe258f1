// vintrell-export end to end: every format read back by a real parser.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/column_names_list.h"
#include "tests/folder_test.h"
#include "tests/hex.h"
#include "tests/portable_sql.h"
#include "tests/record_builder.h"
#include "version.h"

namespace vintrell {
namespace {

// Runs the exporter as a child process on record files written into a test folder, then checks its
// exit code, standard output and standard error. Where the meaning of an output matters and not
// its exact bytes, Parsed() hands the text to a Python script and turns the script's answer into
// one map of field names to hex values for each record, so expectations wrap their text in Hex().
// Awkward() supplies the record with hard texts that many tests share. The tests share no state
// beyond these constants and helpers; those that need a shell, Python or POSIX calls are skipped
// elsewhere. Exit codes seen here are 0 for success, 1 for bad arguments, 2 for an input that
// cannot be used, 3 for a size with bytes left over and 4 for a failed write.
const std::string kExporter = VINTRELL_EXPORTER;
const std::string kCheck = std::string(VINTRELL_SOURCE_DIR) + "/tests/export_check.py";

using Fields = std::map<std::string, std::string>;

// Parses `output` of `format` with Python and returns each record's fields.
std::vector<Fields> Parsed(const std::string& dir, const std::string& format,
                           const std::string& output, const std::string& delimiter = ",") {
  // The name depends on the format alone, so a second call with the same format in one test
  // overwrites the first call's file.
  const std::string path = dir + "/output." + format;
  WriteWholeFile(path, output);
  const RunResult check = RunProgram("/usr/bin/env", {"python3", kCheck, format, path, delimiter});
  // Not fatal: the function still returns the records the script managed to print, and the
  // caller's own checks fail on them as well.
  EXPECT_EQ(check.exit_code, 0) << check.err;
  // The script prints Name=hex lines and closes each record with a line "--". Starting with one
  // open record lets a field line go straight into back(). An output of two records has two "--"
  // lines, which makes three maps, the last of them empty.
  std::vector<Fields> records(1);
  std::size_t at = 0;
  // Only lines that end in a newline are taken; a tail without one would be ignored.
  for (std::size_t end; (end = check.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = check.out.substr(at, end - at);
    if (line == "--") {
      records.emplace_back();
      continue;
    }
    // The first equals sign separates name from value. Values are hex digits, so a line end, an
    // equals sign or "--" inside an exported text cannot be mistaken for the script's own marks.
    const std::size_t equals = line.find('=');
    records.back()[line.substr(0, equals)] = line.substr(equals + 1);
  }
  // Drops the map opened after the last "--". Output without any "--" therefore gives no records,
  // even if it held field lines.
  records.pop_back();
  return records;
}

// Texts that exporters get wrong: quotes, commas, line ends, a backslash,
// control and 8-bit bytes.
RecordBytes Awkward() {
  // The numbers are chosen for their decoding as well: Method 9 has no text of its own and must
  // export as Unknown, RemDupes 7 is neither 0 nor 1 and must export as true, and PurgeBy 3 is
  // Days, with PurgeCount beside it. Tests spell out these results, so a changed value here needs
  // its expectations changed too.
  return BuildRecord({{"ForumName", "Quote \"q\", comma"},
                      {"GoWord", "Awk"},
                      {"Service", "CIS"},
                      {"Path", "C:\\OZ\\A,B"},
                      {"SavFile", std::string("line\r\nbreak\ttab\x01")},
                      {"Method", 9},
                      {"UserName", "Caf\x82 \xe9t\xe9"},
                      {"RemDupes", 7},
                      {"ReadNew", "\xc4\xc4\xdb"},
                      // A quote early, then a long plain tail: a scan that
                      // skips ahead must not skip the quote.
                      {"QuickScan", "say \"hi\" and then a long plain tail"},
                      {"PurgeBy", 3},
                      {"PurgeCount", 42}});
}

using Export = FolderTest;

// Exports the same two records in three formats and expects the same field values from each, apart
// from enumerated fields, which JSON holds as a code and a text together and CSV splits over two
// columns.
TEST_F(Export, EveryFormatRoundTripsThroughARealParser) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  // The second record is there to show that the awkward texts of the first do not swallow or split
  // what follows it.
  const std::string path =
      Write("FORUMS.DB", FileBytes({Awkward(), BuildRecord({{"ForumName", "Plain"}})}));
  for (const std::string format : {"jsonl", "json", "csv"}) {
    const RunResult result = RunProgram(kExporter, {"-f", format, path});
    ASSERT_EQ(result.exit_code, 0) << format << result.err;
    // A successful export must be silent on standard error: the odd values in Awkward() are data,
    // not a reason to warn.
    EXPECT_EQ(result.err, "");
    const std::vector<Fields> records = Parsed(dir(), format, result.out);
    // Fatal, because the lines below index records[0] and records[1].
    ASSERT_EQ(records.size(), 2u) << format;
    const Fields& r = records[0];
    // Record numbers start at 1, and numbers arrive from the script as decimal text, hence the hex
    // of the character 1.
    EXPECT_EQ(r.at("Record"), Hex("1"));
    EXPECT_EQ(r.at("ForumName"), Hex("Quote \"q\", comma"));
    EXPECT_EQ(r.at("Path"), Hex("C:\\OZ\\A,B"));
    EXPECT_EQ(r.at("SavFile"), Hex(std::string("line\r\nbreak\ttab\x01")));
    // The bytes are 43 61 66 82 20 E9 74 E9. With no -e option they are read as cp437, where 82 is
    // é and E9 is Θ; the Latin-1 test reads the same bytes differently.
    EXPECT_EQ(r.at("UserName"), Hex("Caf\u00e9 \u0398t\u0398"));  // cp437: é, Θ
    EXPECT_EQ(r.at("ReadNew"), Hex("\u2500\u2500\u2588"));
    EXPECT_EQ(r.at("QuickScan"), Hex("say \"hi\" and then a long plain tail"));
    // The stored byte is 7: a flag is true for a value other than 1 as well.
    EXPECT_EQ(r.at("RemDupes"), Hex("true"));
    // Awkward() does not set this field, nor ResetHmn below, so both show what an untouched field
    // exports as.
    EXPECT_EQ(r.at("Pass1Active"), Hex("false"));
    EXPECT_EQ(r.at("PurgeCount"), Hex("42"));
    // The script joins a JSON enumeration as code/text. Code 9 has no name, so the text falls back
    // to Unknown while the number is still kept.
    EXPECT_EQ(r.at("Method"), Hex(format == "csv" ? "Unknown" : "9/Unknown"));
    EXPECT_EQ(r.at("PurgeBy"), Hex(format == "csv" ? "Days" : "3/Days"));
    EXPECT_EQ(r.at("ResetHmn"), Hex(format == "csv" ? "Never" : "0/Never"));
    if (format == "csv") {  // the codes beside the texts
      // Without this column a CSV reader could not tell code 9 from another unnamed code, since
      // both read Unknown.
      EXPECT_EQ(r.at("MethodCode"), Hex("9"));
      EXPECT_EQ(r.at("PurgeByCode"), Hex("3"));
      EXPECT_EQ(r.at("ResetHmnCode"), Hex("0"));
    }
    // Record and every interpreted field, with CSV's code columns of the
    // enumerated ones.
    std::size_t columns = 1 + std::size(record_layout::kFields);
    for (const auto& field : record_layout::kFields) {
      // Each enumerated field adds one column in CSV; in JSON it stays a single member, so the
      // count is not raised.
      if (format == "csv" && record_layout::IsEnumerated(field.kind)) ++columns;
    }
    EXPECT_EQ(r.size(), columns);
    EXPECT_EQ(records[1].at("Record"), Hex("2"));
  }
}

// Feeds records of random bytes through each format and two encodings, and asks only that the
// output parses and keeps its record count. No field value is compared, as the bytes have no
// intended meaning.
TEST_F(Export, ArbitraryBytesAndLyingLengthsStillParse) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  // A fixed seed gives the same bytes on every run, because the standard defines the output of
  // mt19937 exactly; a failure can thus be repeated.
  std::mt19937 random(1995);
  std::vector<RecordBytes> records(300);
  for (RecordBytes& record : records) {
    // The cast keeps the low 8 bits of each 32-bit number.
    for (unsigned char& byte : record) byte = static_cast<unsigned char>(random());
    for (const auto& field : record_layout::kFields) {
      // Overwrites the length byte that opens a text field with 255, more than the field can hold:
      // ForumName takes 41 bytes, so at most 40 characters can follow its length. A reader that
      // believed the length would run on into the neighbouring fields or past the record.
      if (field.kind == record_layout::FieldKind::kText) SetByte(record, field.place.offset, 255);
    }
  }
  const std::string path = Write("forums.db", FileBytes(records));
  for (const std::string format : {"jsonl", "json", "csv"}) {
    for (const std::string encoding : {"cp437", "latin1"}) {
      const RunResult result = RunProgram(kExporter, {"-f", format, "-e", encoding, path});
      ASSERT_EQ(result.exit_code, 0) << format;
      // 300 records must come back. A quote or line end that was not escaped would merge or split
      // records and change the count, if the parser did not fail first.
      EXPECT_EQ(Parsed(dir(), format, result.out).size(), records.size()) << format << encoding;
    }
  }
}

// Reads the name bytes of Awkward() as Latin-1, where 82 becomes the control character U+0082 and
// E9 becomes é, in contrast to the é and Θ of the default cp437.
TEST_F(Export, Latin1DecodesEachByteAsItsOwnCodePoint) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write("forums.db", FileBytes({Awkward()}));
  const RunResult result = RunProgram(kExporter, {"--encoding=latin1", path});
  ASSERT_EQ(result.exit_code, 0);
  // No -f was given, so the output is parsed as JSON Lines, the default format.
  EXPECT_EQ(Parsed(dir(), "jsonl", result.out)[0].at("UserName"), Hex("Caf\u0082 \u00e9t\u00e9"));
}

// Looks at the raw CSV bytes, which a parser would hide: the header, the line ends and how empty
// texts are written. It needs no Python and so is not skipped on Windows.
TEST_F(Export, CsvHasAHeaderAndCrLfRecordEnds) {
  const std::string path = Write("forums.db", FileBytes({BuildRecord({{"ForumName", "a"}})}));
  const RunResult result = RunProgram(kExporter, {"--format", "csv", path});
  ASSERT_EQ(result.exit_code, 0);
  // 27 characters reach just into the fourth column: 7 for "Record,", 10 for "ForumName,", 7 for
  // "GoWord," and 3 for "Ser".
  EXPECT_EQ(result.out.substr(0, 27), "Record,ForumName,GoWord,Ser");
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  // The leading line end ties the match to the first record after the header. The plain text a
  // stays unquoted, while the unset GoWord and Service are written as a pair of quotes.
  EXPECT_NE(result.out.find("\r\n1,a,\"\",\"\","), std::string::npos);  // empty texts are ""
}

// A --forum value must match the whole GO word with case ignored: dbase selects DBASE but not
// BASE, although one contains the other. Repeated options add up, in either spelling of the
// option.
TEST_F(Export, ForumSelectsGoWordsExactlyWithCaseFolded) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write("forums.db", FileBytes({BuildRecord({{"GoWord", "IBMCOM"}}),
                                                         BuildRecord({{"GoWord", "BASE"}}),
                                                         BuildRecord({{"GoWord", "DBASE"}})}));
  const RunResult result =
      RunProgram(kExporter, {"--forum", "dbase", "--forum=ibmcom", "-f", "csv", path});
  ASSERT_EQ(result.exit_code, 0);
  const std::vector<Fields> records = Parsed(dir(), "csv", result.out);
  ASSERT_EQ(records.size(), 2u);
  // Records keep their order in the file, not the order of the options: dbase was asked for first,
  // yet record 1, IBMCOM, leads.
  EXPECT_EQ(records[0].at("Record"), Hex("1"));
  EXPECT_EQ(records[1].at("Record"), Hex("3"));  // numbers count through the file
}

// The wanted word is compared with the decoded text of the field and not with its bytes, so
// whether a word matches depends on the encoding option. The same byte 82 is found as é under
// cp437 and cp850 but only as U+0082 under latin1.
TEST_F(Export, ForumComparesTheGoWordAsExported) {
  // 0x82 is é in cp437 and cp850, and U+0082 in Latin-1.
  const std::string path =
      Write("forums.db",
            FileBytes({BuildRecord({{"GoWord", "CAF\x82"}}), BuildRecord({{"GoWord", "cafe"}})}));
  struct Case {
    std::vector<std::string> options;
    std::string out;  // the records kept, or empty with a warning
  };
  // Folding covers the letters A to Z and nothing else. CAF with é matches caf with é because C, A
  // and F fold; É does not match é; and CAFE finds the second record only, because é is not taken
  // for e.
  const Case cases[] = {
      {{"--forum", "CAF\u00e9"}, "{\"Record\":1}\n"},
      {{"--forum", "caf\u00e9"}, "{\"Record\":1}\n"},  // A to Z folded
      {{"-e", "cp850", "--forum", "caf\u00e9"}, "{\"Record\":1}\n"},
      {{"--forum", "CAFE"}, "{\"Record\":2}\n"},
      {{"--forum", "CAF\u00c9"}, ""},  // É and é are not A to Z
      {{"-e", "latin1", "--forum", "CAF\u00e9"}, ""},
      {{"-e", "latin1", "--forum", "caf\u0082"}, "{\"Record\":1}\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    // Exporting the record number alone makes the expected output a short literal, so this test
    // can compare it without a parser and run on Windows too.
    arguments.insert(arguments.end(), {"--columns", "Record", path});
    const RunResult result = RunProgram(kExporter, arguments);
    // The --forum value stands last in each option list; the expected warning below is built from
    // it, so a new case must keep it there.
    const std::string word = c.options.back();
    // Selecting nothing is a warning and not an error: the exit code stays 0 with an empty output.
    EXPECT_EQ(result.exit_code, 0) << word;
    EXPECT_EQ(result.out, c.out) << word;
    EXPECT_EQ(result.err, c.out.empty() ? "vintrell-export: " + path +
                                              ": warning: no forum has the GO word '" + word + "'\n"
                                        : "")
        << word;
  }
}

// Covers a file whose size is not a multiple of the record size: --info describes it, a plain
// export refuses it, and --lenient exports its whole records.
TEST_F(Export, InfoLenientAndTheSizeError) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  // Two records of 640 bytes and the 11 characters of "sixty bytes" make 1291, the size in the
  // messages below.
  const std::string path = Write("Odd.DB", FileBytes({Awkward(), Awkward()}) + "sixty bytes");
  const std::string real = dir() + "/Odd.DB";

  // The file was written as Odd.DB and is asked for as odd.db. It must be found with case ignored
  // and be reported under the name it has in the folder.
  const RunResult info = RunProgram(kExporter, {"--info", dir() + kSeparator + "odd.db"});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_EQ(info.out, "{\"Path\":\"" + real +
                          "\",\"Size\":1291,\"RecordSize\":640,\"Records\":2,\"LeftOver\":11}\n");
  const RunResult info_csv = RunProgram(kExporter, {"--info", "-f", "csv", path});
  EXPECT_EQ(info_csv.out,
            "Path,Size,RecordSize,Records,LeftOver\r\n" + real + ",1291,640,2,11\r\n");

  const RunResult refused = RunProgram(kExporter, {path});
  // The size of a file is known before reading, so the refusal comes before the first record is
  // written; compare the stream test below, where the records come out first.
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "vintrell-export: " + real +
                             ": size 1291 is not a whole number of 640-byte records (11 bytes "
                             "past the last whole record); --lenient exports the whole records\n");

  const RunResult lenient = RunProgram(kExporter, {"--lenient", path});
  EXPECT_EQ(lenient.exit_code, 0);
  EXPECT_EQ(Parsed(dir(), "jsonl", lenient.out).size(), 2u);
  // The leftover bytes are still reported, as a warning in place of the error.
  EXPECT_NE(lenient.err.find("warning: size 1291"), std::string::npos);
}

// File names on POSIX are plain bytes, but JSON must be valid Unicode. A path that is valid UTF-8
// is shown unchanged; otherwise its bytes are read as Latin-1.
TEST_F(Export, InfoShowsAUtf8PathAsItIsAndAnyOtherAsLatin1) {
  // The macro skips the test at run time; the #ifndef below is needed besides, where a body uses
  // what Windows cannot compile or name. Several tests here use the pair.
  SKIP_UNLESS_POSIX("a name that is not UTF-8 (Windows names are always Unicode)");
#ifndef _WIN32
  // Both names are José: C3 A9 is é in UTF-8, while a lone E9 is not valid UTF-8 and is é in
  // Latin-1.
  for (const std::string folder : {"Jos\xc3\xa9", "Jos\xe9"}) {
    std::filesystem::create_directory(dir() + "/" + folder);
    const std::string path = Write(folder + "/forums.db", FileBytes({Awkward()}));
    const RunResult info = RunProgram(kExporter, {"--info", path});
    ASSERT_EQ(info.exit_code, 0);
    // Either way the folder reads José: passed through, or decoded once.
    const std::string shown = dir() + "/Jos\u00e9/forums.db";
    // --info prints a single object. The brackets make it an array of one, the shape in which a
    // json export is parsed. A path decoded twice would show the two characters C3 and A9 in place
    // of é.
    EXPECT_EQ(Parsed(dir(), "json", "[" + info.out + "]")[0].at("Path"), Hex(shown)) << folder;
  }
#endif
}

// The name - stands for standard input, here a pipe, which has no size to ask for and cannot be
// read twice.
TEST_F(Export, StandardInputFromAPipe) {
  SKIP_UNLESS_POSIX("a shell pipeline");
#ifndef _WIN32
  const std::string path = Write("forums.db", FileBytes({Awkward(), Awkward(), Awkward()}));
  const RunResult piped =
      RunProgram("/bin/sh", {"-c", "cat '" + path + "' | '" + kExporter + "' -f json -"});
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(Parsed(dir(), "json", piped.out).size(), 3u);

  // To give a size for a pipe the program must read it to its end: 3 records of 640 bytes are
  // 1920.
  const RunResult info =
      RunProgram("/bin/sh", {"-c", "cat '" + path + "' | '" + kExporter + "' --info -"});
  EXPECT_EQ(info.out,
            "{\"Path\":\"-\",\"Size\":1920,\"RecordSize\":640,\"Records\":3,\"LeftOver\":0}\n");

  // A stream shows its size only at its end: the records go out, then the error.
  const RunResult odd = RunProgram(
      "/bin/sh", {"-c", "(cat '" + path + "'; printf x) | '" + kExporter + "' -f csv -"});
  // The same exit code as for a file of uneven size, although here three whole records have
  // already been written.
  EXPECT_EQ(odd.exit_code, 3);
  EXPECT_EQ(Parsed(dir(), "csv", odd.out).size(), 3u);
  // The advice about --lenient in the message for files is absent here, as the whole records are
  // already out.
  EXPECT_EQ(odd.err,
            "vintrell-export: -: size 1921 is not a whole number of 640-byte records "
            "(1 bytes past the last whole record)\n");
#endif
}

// A stream may have nothing to give for a while without being at its end. Each script puts a
// one-second gap before or between the data, and a reader that took the gap for the end would
// export too few records.
TEST_F(Export, StreamsAreReadToTheirEndWaitingForData) {
  SKIP_UNLESS_POSIX("named pipes, bash and /dev/fd");
#ifndef _WIN32
  const std::string path = Write("forums.db", FileBytes({Awkward(), Awkward(), Awkward()}));
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string script;
    std::size_t records;
  };
  // In the first script the writer runs in the background, so the exporter opens the pipe with
  // nobody on the other side. The second joins the file to itself after a pause, 3 + 3 = 6
  // records. In the third, the non-blocking mode belongs to the open pipe and so survives execv; a
  // read then fails at once when no data is there, and the exporter must wait and try again.
  const Case cases[] = {
      // A named pipe whose writer comes later.
      {"(sleep 1; cat '" + path + "' > '" + fifo + "') & '" + kExporter + "' -f csv '" + fifo + "'",
       3},
      // A stream that pauses half way, named as /dev/fd/N.
      {"'" + kExporter + "' -f csv <(cat '" + path + "'; sleep 1; cat '" + path + "')", 6},
      // Standard input left non-blocking by whoever opened it.
      {"(sleep 1; cat '" + path +
           "') | python3 -c 'import os,sys; os.set_blocking(0, False); "
           "os.execv(sys.argv[1], sys.argv[1:])' '" +
           kExporter + "' -f csv -",
       3},
  };
  for (const Case& c : cases) {
    // Bash and not sh, because <( ) is not part of the POSIX shell.
    const RunResult result = RunProgram("/bin/bash", {"-c", c.script});
    EXPECT_EQ(result.exit_code, 0) << c.script << "\n" << result.err;
    EXPECT_EQ(Parsed(dir(), "csv", result.out).size(), c.records) << c.script;
  }
#endif
}

// Standard input redirected from a file may already have been read in part by an earlier command.
// The exporter must go on from the current position and neither return to the start nor report the
// size of the whole file.
TEST_F(Export, AStandardInputFileIsReadFromWhereItStands) {
  SKIP_UNLESS_POSIX("a bash pipeline, and the read-back with the host's Python");
  const std::string path = Write("forums.db", FileBytes(std::vector<RecordBytes>(5, Awkward())));
  // dd and the exporter sit in one brace group and share one open file, so the 640 bytes dd reads
  // move the position for both. The group is closed by the callers, after they add their options.
  const std::string skip_one = "{ dd bs=640 count=1 status=none of=/dev/null; '" + kExporter + "' ";
  const RunResult csv = RunProgram("/bin/bash", {"-c", skip_one + "-f csv -; } < '" + path + "'"});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  // Five records were written and dd consumed one.
  EXPECT_EQ(Parsed(dir(), "csv", csv.out).size(), 4u);
  const RunResult info = RunProgram("/bin/bash", {"-c", skip_one + "--info -; } < '" + path + "'"});
  EXPECT_EQ(info.exit_code, 0);
  // 2560 is 4 records of 640 bytes: what remains from the current position, not the 3200 bytes of
  // the file.
  EXPECT_NE(info.out.find("\"Size\":2560,"), std::string::npos) << info.out;
}

// Exporting a file onto itself would destroy the input or feed the output back into the reading.
// The program must notice that both are the same file, whatever names or redirections led there,
// and stop with exit code 2 before writing.
TEST_F(Export, AnOutputThatIsTheInputIsRefusedBeforeReading) {
  // Standard output opened on the file itself, emptied as > does: the
  // empty file would pass for an export of no records.
  const std::string same = Write("same.db", FileBytes({Awkward()}));
  // Opening the output has already emptied the file by the time the exporter starts, so the check
  // cannot depend on the input having any records.
  const RunResult emptied = RunProgram(kExporter, {same}, {.stdout_path = same});
  EXPECT_EQ(emptied.exit_code, 2);
  EXPECT_EQ(emptied.err, "vintrell-export: " + same + ": is also the output\n");
  EXPECT_EQ(ReadWholeFile(same), "");
#ifndef _WIN32
  // Bash redirections and a named pipe.
  const std::string bytes = FileBytes(std::vector<RecordBytes>(300, Awkward()));
  const std::string path = dir() + "/in.db";
  const std::string other = Write("other.db", FileBytes({Awkward()}));
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // (A bound on the pipe's case, which would otherwise wait for ever.)
  const std::string run = "timeout 20 '" + kExporter + "' ";
  struct Case {
    std::string script;
    std::string shown;  // the input as the message names it
  };
  // The redirections 1<> and >> open the file for writing without emptying it, unlike >. The input
  // is therefore still whole when the exporter starts, and a single byte written by mistake can be
  // detected afterwards.
  const Case cases[] = {
      {run + "--raw -f json '" + path + "' 1<>'" + path + "'", path},
      {run + "'" + path + "' >> '" + path + "'", path},
      {run + "--info '" + path + "' >> '" + path + "'", path},
      {run + "-f csv - < '" + path + "' >> '" + path + "'", "-"},
      // Nothing is written before the FILE that is the output is refused:
      // not a report's frame, nor the records of the FILEs before it.
      {run + "--check -f json - < '" + path + "' >> '" + path + "'", "-"},
      {run + "--check -f csv --bom '" + other + "' '" + path + "' >> '" + path + "'", path},
      {run + "-f json '" + other + "' '" + path + "' >> '" + path + "'", path},
      // A pipe read and written at once would feed on itself for ever.
      {run + "'" + fifo + "' 1<>'" + fifo + "'", fifo},
  };
  for (const Case& c : cases) {
    // Restores the input for each case, so that damage done by one script cannot show up as a
    // failure of the next.
    WriteWholeFile(path, bytes);
    const RunResult result = RunProgram("/bin/bash", {"-c", c.script});
    EXPECT_EQ(result.exit_code, 2) << c.script;
    EXPECT_EQ(result.err, "vintrell-export: " + c.shown + ": is also the output\n") << c.script;
    // Compares inside EXPECT_TRUE so that a failure prints the script and not two texts of 192,000
    // bytes.
    EXPECT_TRUE(ReadWholeFile(path) == bytes) << "the input was written: " << c.script;
  }
  // A device on both sides feeds nothing back: /dev/null is read (as an
  // empty stream) and written as usual.
  const RunResult null = RunProgram("/bin/bash", {"-c", run + "/dev/null > /dev/null"});
  // Reading no bytes at all is a valid input of zero records and neither an error nor a warning.
  EXPECT_EQ(null.exit_code, 0) << null.err;
  EXPECT_EQ(null.err, "");
#endif
}

// The size seen at opening is a promise the program must check: if the file ends earlier, it has
// to fail and not present a shorter export as complete. The test holds the exporter still on a
// small, full pipe, cuts the file, then lets it run on.
TEST_F(Export, AFileIsReadToTheSizeItHadWhenOpened) {
  SKIP_UNLESS_POSIX("fork and a pipe of 4 KiB");
#ifndef _WIN32
  // A file cut short while it is read: an error, not a short export or
  // check; also where the cut falls at the end of a block of 102 records,
  // so that the next read brings no byte at all. Every record of the
  // check's file has many findings, so that its output too fills the
  // pipe while the first block is checked.
  RecordBytes damaged;
  damaged.fill(0xFF);
  struct Case {
    std::string option;  // "" for an export
    RecordBytes record;
    std::uintmax_t cut_to_records;
  };
  // A block of 102 records is 65,280 bytes. Cutting to 200 records leaves the second block,
  // records 103 to 204, partly filled, so a read comes back short. Cutting to 102 or to 0 makes
  // the next read return nothing, which looks exactly like a normal end of file unless the opening
  // size is remembered.
  const Case cases[] = {
      {"", Awkward(), 200},       // inside the second block
      {"", Awkward(), 102},       // the first block's end
      {"", Awkward(), 0},         // no byte left
      {"--check", damaged, 200},  // as the export, in the check
      {"--check", damaged, 102},
  };
  for (const Case& c : cases) {
    const std::string trace = (c.option.empty() ? "export" : c.option) + ", cut to " +
                              std::to_string(c.cut_to_records) + " records";
    // 4000 records, about 2.5 MB, make an output far beyond what the pipe and the first read below
    // can take in, so the exporter cannot finish before the cut.
    const std::string cut = Write("cut.db", FileBytes(std::vector<RecordBytes>(4000, c.record)));
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ::fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
    // Standard error goes to a file of its own: the pipe carries standard output, and the message
    // must be compared exactly.
    const std::string errors = dir() + "/errors.txt";
    const pid_t child = ::fork();
    // The child must leave through exec or _exit and never return from this block, or a second
    // copy of the test program would carry on with the remaining tests. Code 127 means that exec
    // failed, and it fails the check for 2 below.
    if (child == 0) {
      ::dup2(pipe_fds[1], 1);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      if (c.option.empty()) {
        ::execl(kExporter.c_str(), kExporter.c_str(), cut.c_str(), static_cast<char*>(nullptr));
      } else {
        ::execl(kExporter.c_str(), kExporter.c_str(), c.option.c_str(), cut.c_str(),
                static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // The file is cut once the first output shows it open and its first
    // block read (records are written only then): a pause instead would,
    // on a busy machine, cut it before the exporter opened it, and the
    // export would be whole. The program then waits on the full pipe, far
    // from the end of the file.
    std::string out;
    char buffer[65536];
    // Blocks until the exporter has written something, which is the signal that its first block
    // has been read.
    ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    EXPECT_GT(got, 0) << "no output at all: " << trace;
    // Changes the file through its name while the child holds it open; the child sees the new
    // length at its next read. For 200 records the new size is 128,000 bytes.
    std::filesystem::resize_file(cut, c.cut_to_records * kRecordSize);
    // Draining the pipe lets the exporter run on. The loop ends when the last write end is closed,
    // which is why the parent closed its own copy after the fork; with that still open, read would
    // wait for ever.
    for (; got > 0; got = ::read(pipe_fds[0], buffer, sizeof buffer)) {
      out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    // The wait comes after the draining: a child still blocked on the full pipe would never exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code has a meaning only if the child ended by itself and was not killed by a
    // signal, so this is checked first and is fatal.
    ASSERT_TRUE(WIFEXITED(status)) << trace;
    EXPECT_EQ(WEXITSTATUS(status), 2) << trace;
    EXPECT_EQ(ReadWholeFile(errors), "vintrell-export: " + cut + ": changed while being read\n")
        << trace;
    if (c.option.empty()) {
      // JSON Lines has one line for each record, so fewer than 4000 newlines show that the export
      // really stopped short and the cut came in time.
      EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 4000) << trace;
    } else {
      // The check's closing summary would claim a finished check, so it must not appear after the
      // error.
      EXPECT_EQ(out.find("records checked"), std::string::npos) << "a summary: " << trace;
    }
  }
#endif
}

// A file can be open to a relative name although its absolute name is longer than the system
// accepts. The exporter must open the name as given, and use the absolute name only for display.
TEST_F(Export, ARelativeNameOpensUnderAWorkingDirectoryPastThePathLimit) {
  SKIP_UNLESS_POSIX("a folder deeper than PATH_MAX, made, entered and removed with bash");
#ifndef _WIN32
  // 25 folders of 200 characters: no absolute name of anything in the
  // last one can be opened, but a relative one can.
  const std::string step(200, 'd');
  std::string deep = dir();
  std::string make = "cd '" + dir() + "'";
  std::string enter = make;
  for (int i = 0; i < 25; ++i) {
    make += " && mkdir " + step + " && cd " + step;
    enter += " && cd " + step;  // one at a time: the whole is too long for cd
    deep += "/" + step;
  }
  enter += " && '" + kExporter + "' ";
  // Guards the point of the test: on a system with a larger limit the cases below would pass
  // without testing anything.
  ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
  const std::string source = Write("source.db", FileBytes({Awkward(), Awkward()}));
  // The copy is made from inside the last folder under a short relative name, as no program could
  // create it by its full one.
  const RunResult made =
      RunProgram("/bin/bash", {"-c", make + " && cp '" + source + "' FORUMS.DB"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // Also asks for the name in another case than FORUMS.DB, so the search of the folder has to work
  // from a relative name as well.
  const RunResult lines = RunProgram("/bin/bash", {"-c", enter + "forums.db"});
  EXPECT_EQ(lines.exit_code, 0) << lines.err.substr(0, 300);
  EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 2) << lines.out.substr(0, 300);
  // Messages and --info show the absolute name all the same.
  struct Case {
    std::string arguments;
    std::string expected_out, expected_err;
  };
  // The second case goes up and down again and through a dot; the name shown must be the same as
  // in the first, with those steps resolved. The third shows that a missing file too is reported
  // under its full name, in the case that was typed.
  const Case cases[] = {
      {"--info forums.db",
       "{\"Path\":\"" + deep +
           "/FORUMS.DB\",\"Size\":1280,\"RecordSize\":640,\"Records\":2,"
           "\"LeftOver\":0}\n",
       ""},
      {"--info ../" + step + "/./forums.db",
       "{\"Path\":\"" + deep +
           "/FORUMS.DB\",\"Size\":1280,\"RecordSize\":640,\"Records\":2,"
           "\"LeftOver\":0}\n",
       ""},
      {"missing.db", "", "vintrell-export: " + deep + "/missing.db: File not found\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram("/bin/bash", {"-c", enter + c.arguments});
    // The names run to more than 5000 characters, so a failure prints just the first 300.
    EXPECT_TRUE(result.out == c.expected_out) << c.arguments << "\n" << result.out.substr(0, 300);
    EXPECT_TRUE(result.err == c.expected_err) << c.arguments << "\n" << result.err.substr(0, 300);
  }
  // The standard library's removal takes whole names, too long here.
  const RunResult removed = RunProgram("/bin/bash", {"-c", "cd '" + dir() + "' && rm -rf " + step});
  EXPECT_EQ(removed.exit_code, 0) << removed.err.substr(0, 300);
#endif
}

// The formats an unknown one's message lists: this build's.
#if defined(VINTRELL_HAVE_SQLITE) && defined(VINTRELL_HAVE_XLSX)
const std::string kBuiltFormats = "jsonl, json, csv, sql, sqlite or xlsx";
#elif defined(VINTRELL_HAVE_SQLITE)
const std::string kBuiltFormats = "jsonl, json, csv, sql or sqlite";
#elif defined(VINTRELL_HAVE_XLSX)
const std::string kBuiltFormats = "jsonl, json, csv, sql or xlsx";
#else
const std::string kBuiltFormats = "jsonl, json, csv or sql";
#endif

// Goes through the command line errors, exit code 1, the file errors, code 2, and a failed write,
// code 4. The messages are fixed texts, and the list of formats must agree word for word with the
// one this build was compiled for.
TEST_F(Export, ExitCodesAndMessages) {
  const std::string path = Write("forums.db", FileBytes({Awkward()}));
  std::filesystem::create_directory(dir() + "/adir");
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string first_error_line;
  };
  // A missing file and a missing folder have separate messages, and a folder given as FILE is told
  // apart from both. Where a valid path stands beside a wrong option, the option must be refused
  // before the file is exported.
  const Case cases[] = {
      {{}, 1, "vintrell-export: missing FILE"},
      {{"--bogus", path}, 1, "vintrell-export: unknown option '--bogus'"},
      {{"-f", "xml", path}, 1, "vintrell-export: unknown format 'xml' (" + kBuiltFormats + ")"},
      {{"-e"}, 1, "vintrell-export: option '-e' needs a value"},
      {{"--info=yes", path}, 1, "vintrell-export: option '--info' takes no value"},
      {{"--info", path, path}, 1, "vintrell-export: --info takes one FILE"},
      {{dir() + kSeparator + "missing.db"},
       2,
       "vintrell-export: " + dir() + kSeparator + "missing.db: File not found"},
      {{dir() + kSeparator + "nodir" + kSeparator + "x.db"},
       2,
       "vintrell-export: " + dir() + kSeparator + "nodir" + kSeparator + "x.db: Path not found"},
      {{dir() + kSeparator + "adir"},
       2,
       "vintrell-export: " + dir() + kSeparator + "adir: Is a directory"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.first_error_line;
    // An error must leave standard output empty, so a script that redirects it gets no
    // half-written result.
    EXPECT_EQ(result.out, "") << c.first_error_line;
    // Compares the first line alone, which leaves a usage error free to add further lines.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_error_line);
  }
#ifndef _WIN32
  // (Windows has no full device: windows_test.cpp fails its writes instead.)
  const RunResult full = RunProgram(kExporter, {path}, {.stdout_path = "/dev/full"});
  // Writing to /dev/full fails as on a full disk. The export must notice this even for one record,
  // whose output may sit in a buffer until the program ends.
  EXPECT_EQ(full.exit_code, 4);
  EXPECT_EQ(full.err, "vintrell-export: standard output: Disk write error\n");
#endif

  for (const std::string flag : {"--help", "-h", "--version"}) {
    const RunResult result = RunProgram(kExporter, {flag});
    // These options work without a FILE, whose absence is otherwise an error.
    EXPECT_EQ(result.exit_code, 0) << flag;
    EXPECT_NE(result.out.find("vintrell-export"), std::string::npos) << flag;
  }
  EXPECT_EQ(RunProgram(kExporter, {"--version"}).out,
            "vintrell-export " VINTRELL_VERSION
            "\n"
            "Copyright (C) 2026 the Vintrell authors.\n"
            "License MIT <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Standard input that cannot be read says why, in every mode that reads
// it: closed (or open for writing only), or a folder.
TEST_F(Export, StandardInputThatCannotBeReadSaysWhy) {
  SKIP_UNLESS_POSIX("bash redirections of standard input");
  struct Case {
    std::string redirection;
    std::string reason;
  };
  // The first redirection closes standard input, the second opens it on a file for writing only,
  // and the third opens a folder, which the shell allows and where just the reading fails. The
  // first two give the same reason, since neither can be read from.
  const Case cases[] = {
      {"<&-", "standard input is not open for reading"},
      {"0>'" + dir() + "/written'", "standard input is not open for reading"},
      {"< '" + dir() + "'", "Is a directory"},
  };
  for (const Case& c : cases) {
    // The reason must not depend on the mode, so each redirection is tried with the four modes
    // that read records.
    for (const std::string mode : {"", "--info", "--check", "-f csv"}) {
      const std::string command = "'" + kExporter + "' " + mode + " - " + c.redirection;
      const RunResult result = RunProgram("/bin/bash", {"-c", command});
      EXPECT_EQ(result.exit_code, 2) << command;
      EXPECT_EQ(result.err, "vintrell-export: -: " + c.reason + "\n") << command;
      EXPECT_EQ(result.out, "") << command;
    }
  }
}

// When the reader of a pipeline leaves early, the exporter should be ended by SIGPIPE as other
// command line tools are, without a message.
TEST_F(Export, APipeClosedEarlyEndsQuietlyAndTheInputIsUntouched) {
  SKIP_UNLESS_POSIX("a bash pipeline and SIGPIPE (windows_test.cpp closes a pipe on Windows)");
#ifndef _WIN32
  // The output of 5000 records is far larger than a pipe holds, so the exporter is still writing
  // when head has taken its line and gone.
  std::vector<RecordBytes> records(5000, Awkward());
  const std::string path = Write("forums.db", FileBytes(records));
  struct stat before {};
  ::stat(path.c_str(), &before);
  const RunResult result =
      RunProgram("/bin/bash", {"-c", "timeout 60 '" + kExporter + "' '" + path +
                                         "' | head -1 >/dev/null; echo \"${PIPESTATUS[0]}\""});
  // 128 plus 13, the number of SIGPIPE, gives 141. PIPESTATUS[0] is the status of the first
  // command; the pipeline's own status would be that of head.
  EXPECT_EQ(result.out, "141\n");  // SIGPIPE, not a hang (124) or an error
  EXPECT_EQ(result.err, "");
  struct stat after {};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadWholeFile(path), FileBytes(records));
#endif
}

// Covers the CSV options made for spreadsheets: the byte order mark, other delimiters, the guard
// against formulas and leaving out the header.
TEST_F(Export, SpreadsheetOptions) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path =
      Write("forums.db", FileBytes({BuildRecord({{"ForumName", "=HYPERLINK(\"http://x\")"},
                                                 {"GoWord", "-5"},
                                                 {"Service", "a=b"},
                                                 {"Path", "@SUM(A1)"},
                                                 {"SavFile", "tab\there"},
                                                 {"UserName", "semi;colon"},
                                                 {"ReadNew", "+1"},
                                                 {"QuickScan", "\tlead"}}),
                                    BuildRecord({{"ForumName", "Caf\x82"}})}));
  struct Case {
    std::vector<std::string> options;
    std::string delimiter;
  };
  // A TAB can be given as the two characters backslash and t or as the character itself; both must
  // give the same file.
  const Case cases[] = {
      {{}, ","},
      {{"-d", ";"}, ";"},
      {{"-d", "\\t"}, "\t"},
      {{"--delimiter=|"}, "|"},
      {{"-d", "\t"}, "\t"},  // a TAB typed as itself
  };
  for (const Case& c : cases) {
    // Running each delimiter with and without the guard makes ten exports, and shows that the
    // texts are left alone unless the guard is asked for.
    for (const bool guard : {false, true}) {
      std::vector<std::string> arguments = {"-f", "csv", "--bom"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      if (guard) arguments.push_back("--guard-formulas");
      arguments.push_back(path);
      const RunResult result = RunProgram(kExporter, arguments);
      ASSERT_EQ(result.exit_code, 0) << result.err;
      ASSERT_EQ(result.out.substr(0, 3), "\xEF\xBB\xBF");
      // The header must follow the mark directly, and 7 characters are "Record" and one delimiter.
      ASSERT_EQ(result.out.substr(3, 7), "Record" + c.delimiter);
      // The three bytes of the mark are removed before parsing; otherwise they could become part
      // of the first column's name.
      const std::vector<Fields> records = Parsed(dir(), "csv", result.out.substr(3), c.delimiter);
      ASSERT_EQ(records.size(), 2u);
      const Fields& r = records[0];
      // The guard is an apostrophe placed before the text. It is expected for a text that starts
      // with =, -, @, + or a TAB, and for no other text here.
      const std::string g = guard ? "'" : "";
      EXPECT_EQ(r.at("ForumName"), Hex(g + "=HYPERLINK(\"http://x\")")) << c.delimiter;
      EXPECT_EQ(r.at("GoWord"), Hex(g + "-5"));
      EXPECT_EQ(r.at("Service"), Hex("a=b"));  // only a leading sign starts a formula
      EXPECT_EQ(r.at("Path"), Hex(g + "@SUM(A1)"));
      EXPECT_EQ(r.at("SavFile"), Hex("tab\there"));
      // With ; as delimiter this text has to be quoted or it would split into two columns; with
      // the others it is ordinary.
      EXPECT_EQ(r.at("UserName"), Hex("semi;colon"));
      EXPECT_EQ(r.at("ReadNew"), Hex(g + "+1"));
      EXPECT_EQ(r.at("QuickScan"), Hex(g + "\tlead"));
      EXPECT_EQ(records[1].at("ForumName"), Hex("Caf\u00e9"));
      // A TAB is quoted whatever the delimiter: spreadsheets split on it too.
      EXPECT_NE(result.out.find("\"tab\there\""), std::string::npos);
    }
  }
  const RunResult with = RunProgram(kExporter, {"-f", "csv", "-d", ";", path});
  const RunResult without = RunProgram(kExporter, {"-f", "csv", "-d", ";", "--no-header", path});
  ASSERT_EQ(without.exit_code, 0);
  // Apart from the missing first line the two outputs must be identical; the 2 steps over the
  // header's CR LF.
  EXPECT_EQ(without.out, with.out.substr(with.out.find("\r\n") + 2));
  EXPECT_EQ(without.out.substr(0, 2), "1;");
}

// --raw adds a column with the whole record as hex digits, so even bytes that no field shows, or
// that a field shows in a simplified form, can be recovered.
TEST_F(Export, RawKeepsEveryByteInEveryFormat) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  RecordBytes record = Awkward();
  // Bytes no field reads: each run's first, middle and last.
  for (const FieldPlace run : UnreadRuns()) {
    // For a run of one byte, such as the one at offset 0, the three positions fall together and
    // the last value, FF, stays. Longer runs get marks at both ends, which would show a run that
    // was cut off or shifted.
    SetByte(record, run.offset, 0xA5);
    SetByte(record, run.offset + run.size / 2, 0x80);
    SetByte(record, run.offset + run.size - 1, 0xFF);
  }
  // A flag that is not 0 or 1.
  SetByte(record, record_layout::FieldNamed("SavePrg").place.offset, 7);
  // Taken after the last change to the record, as this is the text the export has to reproduce.
  const std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
  const std::string path = Write("forums.db", FileBytes({record}));
  for (const std::string format : {"jsonl", "json", "csv"}) {
    const RunResult result = RunProgram(kExporter, {"-f", format, "--raw", path});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<Fields> records = Parsed(dir(), format, result.out);
    ASSERT_EQ(records.size(), 1u);
    // Hex twice: the exported value is itself the hex text of the bytes, and the script turns that
    // text into hex once more. The 640 bytes become 1280 digits in the export and 2560 here.
    EXPECT_EQ(records[0].at("Raw"), Hex(Hex(bytes))) << format;
    // The flag byte 7 is flattened to true in its own column; its real value survives in Raw
    // alone.
    EXPECT_EQ(records[0].at("SavePrg"), Hex("true"));
  }
}

TEST_F(Export, EncodingsDecodeTheirOwnPages) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path =
      Write("forums.db", FileBytes({BuildRecord({{"ForumName", "\x80\x9b\xe9"}})}));
  struct Case {
    std::string encoding;
    std::string expected;
  };
  // The three bytes 80, 9B and E9 are enough to tell the six encodings apart. For example, cp437
  // and cp865 agree on 80 and E9 but differ at 9B, ¢ against ø, while cp850 and cp865 differ only
  // at E9, Ú against Θ.
  const Case cases[] = {
      {"cp437", "\u00C7\u00A2\u0398"}, {"cp850", "\u00C7\u00F8\u00DA"},
      {"cp852", "\u00C7\u0164\u00DA"}, {"cp865", "\u00C7\u00F8\u0398"},
      {"cp866", "\u0410\u042B\u0449"}, {"latin1", "\u0080\u009B\u00E9"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, {"-e", c.encoding, path});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Parsed(dir(), "jsonl", result.out)[0].at("ForumName"), Hex(c.expected)) << c.encoding;
  }
}

// --columns decides both which columns appear and their order, and must do so alike in JSON, CSV
// and SQL.
TEST_F(Export, ColumnsChooseAndOrderTheFieldsInEveryFormat) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path =
      Write("forums.db", FileBytes({Awkward(), BuildRecord({{"GoWord", "b"}})}));
  const std::vector<std::string> chosen = {"GoWord", "Record", "PurgeBy", "Raw"};
  // Names are accepted in any mix of case, but the output below uses the proper spelling, such as
  // GoWord for goword.
  const std::string list = "goword,Record,PURGEBY,raw";
  const RunResult jsonl = RunProgram(kExporter, {"--columns", list, path});
  ASSERT_EQ(jsonl.exit_code, 0) << jsonl.err;
  const std::string starts = "{\"GoWord\":\"Awk\",\"Record\":1,\"PurgeBy\":{";
  EXPECT_EQ(jsonl.out.substr(0, starts.size()), starts);
  const RunResult csv = RunProgram(kExporter, {"-f", "csv", "--columns", list, path});
  // Choosing an enumerated field brings its code column along, directly after it, so four chosen
  // names give five columns.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\r')), "GoWord,Record,PurgeBy,PurgeByCode,Raw");
  const RunResult sql = RunProgram(kExporter, {"-f", "sql", "--columns", list, path});
  // Record stays the primary key though it is not the first column, and the enumeration is stored
  // as a text and an integer.
  EXPECT_NE(sql.out.find("CREATE TABLE \"forums\" (\n  \"GoWord\" TEXT NOT NULL,\n  \"Record\" "
                         "INTEGER NOT NULL PRIMARY KEY,\n  \"PurgeBy\" TEXT NOT NULL,\n  "
                         "\"PurgeByCode\" INTEGER NOT NULL,\n  \"Raw\" TEXT NOT NULL\n);\n"),
            std::string::npos)
      << sql.out;
  EXPECT_NE(
      sql.out.find("INSERT INTO \"forums\" (\"GoWord\",\"Record\",\"PurgeBy\",\"PurgeByCode\","
                   "\"Raw\") VALUES\n('Awk',1,'Days',3,'"),
      std::string::npos);
  for (const std::string format : {"jsonl", "json", "csv"}) {
    const RunResult result = RunProgram(kExporter, {"-f", format, "--columns", list, path});
    const std::vector<Fields> records = Parsed(dir(), format, result.out);
    ASSERT_EQ(records.size(), 2u);
    // The fifth field in CSV is PurgeByCode; JSON keeps code and text in one member.
    EXPECT_EQ(records[1].size(), format == "csv" ? 5u : 4u) << format;
    EXPECT_EQ(records[1].at("GoWord"), Hex("b"));
    EXPECT_EQ(records[1].at("Record"), Hex("2"));
  }

  const RunResult unknown = RunProgram(kExporter, {"--columns", "Record,Bogus", path});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.out, "");
  // The message lists the names that would have been accepted, in the order AllColumnNames() gives
  // them.
  EXPECT_EQ(unknown.err.substr(0, unknown.err.find('\n')),
            "vintrell-export: unknown column 'Bogus'; valid names: " + AllColumnNames());
}

// One --forum option may hold several words separated by commas. Words that match are exported,
// and the warning names just the one that matched nothing.
TEST_F(Export, ForumTakesACommaListAndSaysWhatMatchedNothing) {
  SKIP_UNLESS_POSIX("reads the output back with the host's Python, which wine cannot start");
  const std::string path = Write("forums.db", FileBytes({BuildRecord({{"GoWord", "IBMCOM"}}),
                                                         BuildRecord({{"GoWord", "BASE"}}),
                                                         BuildRecord({{"GoWord", "DBASE"}})}));
  const RunResult result = RunProgram(kExporter, {"--forum", "ibmcom,dbase,nosuch", path});
  ASSERT_EQ(result.exit_code, 0);
  const std::vector<Fields> records = Parsed(dir(), "jsonl", result.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("Record"), Hex("1"));
  EXPECT_EQ(records[1].at("Record"), Hex("3"));
  EXPECT_EQ(result.err,
            "vintrell-export: " + path + ": warning: no forum has the GO word 'nosuch'\n");
}

// The SQL is wrapped in a transaction whose last line tells whether the export was complete, so
// loading a broken export leaves no rows behind.
TEST_F(Export, SqlEndsInCommitOnlyWhenTheExportIsWhole) {
  SKIP_UNLESS_POSIX("a shell pipeline");
  const std::string path = Write("forums.db", FileBytes({Awkward(), Awkward()}));
  const RunResult whole = RunProgram(kExporter, {"-f", "sql", path});
  ASSERT_EQ(whole.exit_code, 0);
  // The 7 is the length of "BEGIN;" with its newline. The fixed head comes first, and the
  // transaction opens after it.
  EXPECT_EQ(whole.out.substr(0, kPortableSqlHead.size() + 7), kPortableSqlHead + "BEGIN;\n");
  EXPECT_EQ(whole.out.substr(whole.out.size() - 8), "COMMIT;\n");
  // A stream with bytes left over: the records went out, but a load of
  // them must not stand.
  const RunResult odd = RunProgram(
      "/bin/sh", {"-c", "(cat '" + path + "'; printf x) | '" + kExporter + "' -f sql -"});
  EXPECT_EQ(odd.exit_code, 3);
  // The records have already gone out when the odd byte is found, so the only way left to cancel
  // them is a final ROLLBACK.
  EXPECT_EQ(odd.out.substr(odd.out.size() - 10), "ROLLBACK;\n");
  const RunResult lenient = RunProgram(
      "/bin/sh", {"-c", "(cat '" + path + "'; printf x) | '" + kExporter + "' -f sql --lenient -"});
  EXPECT_EQ(lenient.exit_code, 0);
  // With --lenient the leftover byte is accepted, the export counts as whole, and the same input
  // ends in COMMIT.
  EXPECT_EQ(lenient.out.substr(lenient.out.size() - 8), "COMMIT;\n");
}

// A NUL byte inside a text is legal in a record but awkward for readers of CSV and SQL, so those
// formats warn. The warning counts records, not NUL bytes, and looks at the chosen columns alone.
TEST_F(Export, NulBytesInTextsAreCountedInCsvAndSql) {
  // The explicit lengths matter: built from the literal alone, the string would end at its first
  // NUL and the test would hold none.
  const std::string path = Write(
      "forums.db", FileBytes({BuildRecord({{"ForumName", std::string("a\0b", 3)}}),
                              BuildRecord({{"UserName", std::string(1, '\0')}}),
                              BuildRecord({{"ForumName", "none"}})}));  // NUL only past its texts
  const std::string warning = "vintrell-export: " + path + ": warning: texts of ";
  const std::string csv_tail =
      " records hold NUL bytes, written as they are in the CSV, where some readers cut a text "
      "at its first NUL\n";
  const std::string sql_tail =
      " records hold NUL bytes, written as U+2400 in the SQL (--raw keeps the bytes)\n";
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  // Two of the three records have a NUL within a text, giving 2. With UserName alone it is 1, the
  // second record. In the third record the zeros lie beyond the length of the text and do not
  // count.
  const Case cases[] = {
      {{"-f", "csv"}, warning + "2" + csv_tail},
      {{"-f", "csv", "--columns", "UserName"}, warning + "1" + csv_tail},
      {{"-f", "csv", "--columns", "Record,GoWord,Raw"}, ""},  // no chosen text holds one
      {{"-f", "sql"}, warning + "2" + sql_tail},
      {{"-f", "json"}, ""},  // written as \u0000, which no reader cuts
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(path);
    const RunResult result = RunProgram(kExporter, arguments);
    std::string shown;
    for (const std::string& option : c.options) shown += option + " ";
    EXPECT_EQ(result.exit_code, 0) << shown;
    EXPECT_EQ(result.err, c.err) << shown;
  }
  const RunResult csv = RunProgram(kExporter, {"-f", "csv", path});
  // The CSV keeps the NUL as it is, as the warning says. The length 8 makes the search cover the
  // whole pattern, past the NUL in its middle.
  EXPECT_NE(csv.out.find(std::string("\r\n1,a\0b,", 8)), std::string::npos);
}

// With several files the count starts again for each one: the first has 2 such records, the last
// has 1, and the file between them gets no line at all.
TEST_F(Export, TheNulWarningNamesEachFileOfSeveral) {
  const std::string nul(1, '\0');
  const std::string first = Write(
      "first.db", FileBytes({BuildRecord({{"ForumName", nul}}), BuildRecord({{"UserName", nul}})}));
  const std::string clean = Write("clean.db", FileBytes({BuildRecord({{"ForumName", "a"}})}));
  const std::string last = Write("last.db", FileBytes({BuildRecord({{"GoWord", nul}})}));
  // Builds the fixed wording around path, count and format; the word records stays plural even for
  // 1.
  const auto warning = [](const std::string& path, int records, const std::string& tail) {
    return "vintrell-export: " + path + ": warning: texts of " + std::to_string(records) +
           " records hold NUL bytes, written as " + tail + "\n";
  };
  const std::string csv_tail =
      "they are in the CSV, where some readers cut a text at its first NUL";
  const std::string sql_tail = "U+2400 in the SQL (--raw keeps the bytes)";
  for (const auto& [format, tail] : {std::pair{"csv", csv_tail}, std::pair{"sql", sql_tail}}) {
    const RunResult result = RunProgram(kExporter, {"-f", format, first, clean, last});
    EXPECT_EQ(result.exit_code, 0) << format;
    EXPECT_EQ(result.err, warning(first, 2, tail) + warning(last, 1, tail)) << format;
  }
}

// Holds the field table to three other sources: the manual page, the labels the main program
// prints, and the record layout itself.
TEST_F(Export, FieldsAsTextJsonAndTheManualPage) {
  SKIP_UNLESS_POSIX("reads the JSON back with the host's Python, which wine cannot start");
  const RunResult text = RunProgram(kExporter, {"--fields"});
  ASSERT_EQ(text.exit_code, 0);
  // The manual's FIELDS section holds exactly what --fields prints.
  const std::string page =
      ReadWholeFile(std::string(VINTRELL_SOURCE_DIR) + "/man/vintrell-export.1");
  const std::size_t section = page.find("\n.SH FIELDS\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t from = page.find("\n.nf\n", section);
  const std::size_t to = page.find("\n.fi\n", from);
  ASSERT_NE(to, std::string::npos);
  // The marker "\n.nf\n" is 5 characters long, so the text starts at from + 5. The length to -
  // from - 4 takes in the newline at to, which ends the last line: with from 100 and to 200, the
  // characters 105 to 200 are copied.
  std::string shown = page.substr(from + 5, to - from - 4);
  // The manual's source writes a hyphen as a backslash and a hyphen. Each replacement removes one
  // backslash, so the loop comes to an end.
  for (std::size_t at; (at = shown.find("\\-")) != std::string::npos;) shown.replace(at, 2, "-");
  EXPECT_EQ(shown, text.out);

  // The labels are the lister's own.
  const std::string forums = Write("forums.db", FileBytes({Awkward()}));
  const RunResult full = RunProgram(VINTRELL_PROGRAM, {forums});
  const RunResult condensed = RunProgram(VINTRELL_PROGRAM, {forums, "con"});
  for (const auto& field : record_layout::kFields) {
    std::string line = "      " + std::string(field.label);
    // The lister's lines have six spaces and the label, filled up to 20 characters before the
    // colon. A label changed in one place only would not be found.
    line.resize(20, ' ');
    // This label is looked for in the condensed listing and not as a line of the full one.
    if (field.name == "ForumName") {
      EXPECT_NE(condensed.out.find(" " + std::string(field.label) + " "), std::string::npos);
    } else {
      EXPECT_NE(full.out.find("\r\n" + line + ": "), std::string::npos) << field.label;
    }
  }

  const RunResult json = RunProgram(kExporter, {"--fields", "-f", "json"});
  ASSERT_EQ(json.exit_code, 0);
  WriteWholeFile(dir() + "/fields.json", json.out);
  // Every byte of the record is a field's or an unread run's, once.
  const RunResult check = RunProgram(
      "/usr/bin/env",
      {"python3", "-c",
       "import json, sys\n"
       "t = json.load(open(sys.argv[1]))\n"
       "runs = sorted([(f['Offset'], f['Size']) for f in t['Fields']] +\n"
       "              [(u['Offset'], u['Size']) for u in t['Unread']])\n"
       "end = 0\n"
       "for offset, size in runs:\n"
       "    assert offset == end, (offset, end)\n"
       "    end = offset + size\n"
       "assert end == t['RecordSize'] == 640\n"
       "p = [f for f in t['Fields'] if f['Name'] == 'PurgeBy'][0]\n"
       "print(len(t['Fields']), p['Kind'], p['Label'], [v['Text'] for v in p['Values']], "
       "p['Otherwise'])\n",
       dir() + "/fields.json"});
  // The script walks the runs in order of offset and requires each to start where the previous one
  // ended and the last to end at 640. A gap, an overlap or a wrong size raises an assertion and a
  // nonzero exit code.
  EXPECT_EQ(check.exit_code, 0) << check.err;
  // The script prints the number of fields, then the kind, label, value texts and fallback text of
  // PurgeBy as a sample of an enumerated field.
  EXPECT_EQ(check.out, std::to_string(std::size(record_layout::kFields)) +
                           " enum Purge by ['Always', 'Never', 'Sessions', 'Days', 'Manual'] "
                           "Unknown\n");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moving on by one character and not by the length of the part counts overlapping matches as
  // well: "aa" occurs twice in "aaa". The part searched for below cannot overlap itself.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// --fields -f json's CsvTypes name the columns of the CSV an export with
// the same --columns, --raw and --names writes, in its order, each with its
// loader type.
TEST_F(Export, FieldsGiveTheCsvColumnsTypes) {
  SKIP_UNLESS_POSIX("reads the JSON back with the host's Python, which wine cannot start");
  const std::string path = Write("forums.db", FileBytes({BuildRecord({{"GoWord", "g"}})}));
  // The three sets cover the default columns, extra and renamed columns, and a chosen order that
  // mixes enumerations, flags and numbers.
  const std::vector<std::vector<std::string>> option_sets = {
      {},
      {"--raw", "--names", "snake"},
      {"--columns", "PurgeBy,Record,RemDupes,Source,NewHmn,PurgeCount"},
  };
  for (const std::vector<std::string>& options : option_sets) {
    std::vector<std::string> fields = {"--fields", "-f", "json"};
    // The same options go to both runs; that is the agreement under test, so an option added to
    // one must be added to the other.
    fields.insert(fields.end(), options.begin(), options.end());
    const RunResult types = RunProgram(kExporter, fields);
    ASSERT_EQ(types.exit_code, 0) << types.err;
    std::vector<std::string> csv = {"-f", "csv"};
    csv.insert(csv.end(), options.begin(), options.end());
    csv.push_back(path);
    const RunResult exported = RunProgram(kExporter, csv);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const RunResult compared = RunProgram(
        "/usr/bin/env",
        {"python3", "-c",
         "import json, sys\n"
         "types = json.load(open(sys.argv[1]))['CsvTypes']\n"
         "header = open(sys.argv[2], newline='').readline().rstrip('\\r\\n').split(',')\n"
         "assert list(types) == header, (list(types), header)\n"
         "print(' '.join(sorted(set(types.values()))))\n",
         Write("types.json", types.out), Write("export.csv", exported.out)});
    // The script compares the names as lists, so a difference in order fails as well as a missing
    // name. Python keeps the members of a JSON object in the order of the file.
    EXPECT_EQ(compared.exit_code, 0) << compared.err;
    // The distinct types, sorted. Each option set has to include at least one column of each of
    // the three types, or this line fails.
    EXPECT_EQ(compared.out, "bool int string\n") << compared.err;
  }
}

// --fields in every format it takes: JSON Lines and CSV hold the rows of
// the text table, in offset order, each field as the JSON's Fields have it.
TEST_F(Export, FieldsHonourTheFormat) {
  SKIP_UNLESS_POSIX("reads the tables back with the host's Python, which wine cannot start");
  const RunResult text = RunProgram(kExporter, {"--fields"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with("Name          Offset Size  Kind  Label\n")) << text.out;
  // Naming the text format must change nothing: it is the default for the table, unlike for
  // records.
  EXPECT_EQ(RunProgram(kExporter, {"--fields", "-f", "text"}).out, text.out);
  struct Table {
    std::string format;
    std::string file;
  };
  const Table outputs[] = {
      {"json", "fields.json"}, {"jsonl", "fields.jsonl"}, {"csv", "fields.csv"}};
  // The three files must all exist before the script below runs, since it checks them against one
  // another.
  for (const Table& output : outputs) {
    const RunResult run = RunProgram(kExporter, {"--fields", "-f", output.format});
    ASSERT_EQ(run.exit_code, 0) << output.format << run.err;
    ASSERT_EQ(run.err, "") << output.format;
    WriteWholeFile(dir() + "/" + output.file, run.out);
  }
  const RunResult check = RunProgram(
      "/usr/bin/env",
      {"python3", "-c",
       "import csv, json, sys\n"
       "t = json.load(open(sys.argv[1]))\n"
       "lines = [json.loads(l) for l in open(sys.argv[2], encoding='utf-8')]\n"
       "raw = open(sys.argv[3], 'rb').read()\n"
       "assert raw.count(b'\\r\\n') == raw.count(b'\\n'), 'CSV lines end in CR LF'\n"
       "rows = list(csv.reader(open(sys.argv[3], newline='', encoding='utf-8')))\n"
       "assert rows[0] == ['Name', 'Offset', 'Size', 'Kind', 'Label', 'Values'], rows[0]\n"
       "fields = [l for l in lines if l['Name'] != '(not read)']\n"
       "unread = [{'Offset': l['Offset'], 'Size': l['Size']} for l in lines\n"
       "          if l['Name'] == '(not read)']\n"
       "assert fields == t['Fields'], 'fields'\n"
       "assert unread == t['Unread'], 'unread'\n"
       "offsets = [l['Offset'] for l in lines]\n"
       "assert offsets == sorted(offsets), offsets\n"
       "assert len(rows) == len(lines) + 1\n"
       "for l, r in zip(lines, rows[1:]):\n"
       "    values = ''.join(f\"{v['Code']} {v['Text']}, \" for v in l.get('Values', []))\n"
       "    if 'Otherwise' in l: values += 'other ' + l['Otherwise']\n"
       "    want = [l['Name'], str(l['Offset']), str(l['Size']), l.get('Kind', ''),\n"
       "            l.get('Label', ''), values]\n"
       "    assert r == want, (r, want)\n"
       "print(len(fields), len(unread))\n",
       dir() + "/fields.json", dir() + "/fields.jsonl", dir() + "/fields.csv"});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  // Each unread run is a row named (not read). The newline before it ties the match to the start
  // of a row, and the header guarantees one even for the first row.
  EXPECT_EQ(check.out, std::to_string(std::size(record_layout::kFields)) + " " +
                           std::to_string(Occurrences(text.out, "\n(not read)")) + "\n");

  // The CSV options, as for records.
  const std::string csv = ReadWholeFile(dir() + "/fields.csv");
  const RunResult shaped = RunProgram(
      kExporter, {"--fields", "-f", "csv", "-d", ";", "--no-header", "--bom", "--eol", "lf"});
  ASSERT_EQ(shaped.exit_code, 0) << shaped.err;
  // With no header the first row follows the mark directly: one unread byte at offset 0, with
  // kind, label and values empty. ForumName comes next, 41 bytes from offset 1.
  EXPECT_TRUE(shaped.out.starts_with("\xEF\xBB\xBF(not read);0;1;;;\nForumName;1;41;text;"))
      << shaped.out;
  EXPECT_EQ(shaped.out.find('\r'), std::string::npos);
  // The header is the one line that --no-header removes, so adding 1 gives the count of the
  // earlier CSV.
  EXPECT_EQ(std::count(shaped.out.begin(), shaped.out.end(), '\n') + 1,
            std::count(csv.begin(), csv.end(), '\n'));

  // -o writes the table into the file, as an export's records.
  const std::string target = dir() + "/written.csv";
  const RunResult written = RunProgram(kExporter, {"--fields", "-f", "csv", "-o", target});
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  // The file must hold the very bytes that went to standard output before, so -o changes where the
  // table goes and not what it says.
  EXPECT_EQ(ReadWholeFile(target), csv);
}

}  // namespace
}  // namespace vintrell
