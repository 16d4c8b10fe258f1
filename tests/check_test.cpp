// vintrell-export --check end to end: the findings of a file in every
// format, the summary, the exit codes, several files and standard input.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/folder_test.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

using Check = FolderTest;

// A path as a JSON string holds it: a Windows path's backslashes doubled.
std::string InJson(const std::string& path) {
  // Escapes the backslash and the quote alone, enough for a path without control characters: C:\a
  // becomes "C:\\a".
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Record 1 sound, 2 with a flag of 2, 3 with record 1's GO word in other
// capitals; then 100 bytes past the last whole record.
std::string DamagedFile() {
  // Records are 640 bytes, so the three end at 1920, where the 100 left-over bytes start. The
  // order matters: a shared GO word is reported on the later record, which names the earlier one.
  return FileBytes({BuildRecord({{"ForumName", "Sound"}, {"GoWord", "ibmcom"}}),
                    BuildRecord({{"ForumName", "Flag"}, {"GoWord", "flag"}, {"SavePrg", 2}}),
                    BuildRecord({{"ForumName", "Twin"}, {"GoWord", "IBMcom"}})}) +
         std::string(100, 'x');
}

// A sound file gives exit code 0 and one summary line. That line starts with a path that depends
// on the source folder, so only its end is compared.
TEST_F(Check, TheShippedExampleChecksClean) {
  const RunResult result =
      RunProgram(kExporter, {"--check", std::string(VINTRELL_SOURCE_DIR) + "/examples/forums.db"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string summary = ": 5 records checked, no findings\n";
  // Stops the test when the output is too short, as the subtraction in the next substr would wrap.
  ASSERT_GT(result.out.size(), summary.size());
  EXPECT_EQ(result.out.substr(result.out.size() - summary.size()), summary);
  // The first line break is also the last character, so the summary is the only line.
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

// One damaged file, run through each format, must give the same three findings in the same order
// with exit code 6. A finding in a record counts its offset from that record's start (SavePrg at
// 597, though record 2 starts at 640); the left-over bytes belong to no record and count from the
// file's start.
TEST_F(Check, EveryFormatSaysTheSame) {
  const std::string path = Write("damaged.db", DamagedFile());
  // Holds a comma, which decides the quoting in the CSV cases; the other two details have none.
  const std::string flag = "flag 2, not 0 or 1";
  const std::string twin =
      "the GO word IBMcom of record 1 too (A to Z folded): a for= list cannot tell them apart";
  const std::string left = "100 bytes after the last whole record";
  // Kinds that were not found are listed with 0; the three 1s add up to the summary's 3 findings.
  const std::string by_kind =
      "\"ByKind\":{\"length-past-room\":0,\"flag-value\":1,\"unknown-code\":0,"
      "\"bytes-past-length\":0,\"unread-bytes\":0,\"control-byte\":0,\"empty-forum-name\":0,"
      "\"empty-go-word\":0,\"shared-go-word\":1,\"blank-in-go-word\":0,\"left-over-bytes\":1,"
      "\"no-records\":0}";
  const std::string json_path = "{\"Path\":" + InJson(path);
  // The three findings in file order, then the summary. Two records have findings but only one a
  // broken structure: a flag of 2 counts as that, a shared GO word does not.
  const std::string objects[] = {
      json_path + ",\"Record\":2,\"Field\":\"SavePrg\",\"Offset\":597,\"Kind\":\"flag-value\"," +
          "\"Detail\":\"" + flag + "\"}",
      json_path + ",\"Record\":3,\"Field\":\"GoWord\",\"Offset\":42,\"Kind\":\"shared-go-word\"," +
          "\"Detail\":\"" + twin + "\"}",
      json_path + ",\"Record\":null,\"Field\":null,\"Offset\":1920,\"Kind\":\"left-over-bytes\"," +
          "\"Detail\":\"" + left + "\"}",
      json_path +
          ",\"Records\":3,\"RecordsWithFindings\":2,\"RecordsWithBrokenStructure\":1,"
          "\"LooksLikeForumFile\":true,\"Findings\":3," +
          by_kind + "}",
  };
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
  };
  // The json format wraps the same objects that jsonl puts one to a line. CSV has no summary, and
  // with ; as the delimiter the comma in the flag's detail no longer forces quotes.
  const Case cases[] = {
      {{"--check", path},
       path + ": record 2: SavePrg at 597: flag-value: " + flag + "\n" + path +
           ": record 3: GoWord at 42: shared-go-word: " + twin + "\n" + path +
           ": file at 1920: left-over-bytes: " + left + "\n" + path +
           ": 3 records checked, 2 with findings; 3 findings: 1 flag-value, 1 shared-go-word, 1 "
           "left-over-bytes\n"},
      {{"--check", "-f", "text", path}, ""},  // the same as the default, below
      {{"--check", "-f", "jsonl", path},
       objects[0] + "\n" + objects[1] + "\n" + objects[2] + "\n" + objects[3] + "\n"},
      {{"--check", "-f", "json", path},
       "{\"Findings\":[\n" + objects[0] + ",\n" + objects[1] + ",\n" + objects[2] +
           "\n],\n\"Summaries\":[\n" + objects[3] + "\n]}\n"},
      // Quoted where the delimiter is in the field.
      {{"--check", "-f", "csv", path},
       "Path,Record,Field,Offset,Kind,Detail\r\n" + path + ",2,SavePrg,597,flag-value,\"" + flag +
           "\"\r\n" + path + ",3,GoWord,42,shared-go-word," + twin + "\r\n" + path +
           ",,(file),1920,left-over-bytes," + left + "\r\n"},
      {{"--check", "-f", "csv", "-d", ";", "--no-header", path},
       path + ";2;SavePrg;597;flag-value;" + flag + "\r\n" + path + ";3;GoWord;42;shared-go-word;" +
           twin + "\r\n" + path + ";;(file);1920;left-over-bytes;" + left + "\r\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, 6) << c.arguments[2];
    EXPECT_EQ(result.err, "") << c.arguments[2];
    // An empty expectation stands for the default text output of the first case.
    EXPECT_EQ(result.out, c.expected.empty() ? cases[0].expected : c.expected) << c.arguments[2];
  }
}

// A file of another kind read as records (a picture, say) breaks the
// structure of nearly every record: the summary says it does not look like
// a forum file, in every format that has a summary, and the page's module
// can tell it too. A damaged forum file with some such records still does.
TEST_F(Check, AFileOfAnotherKindIsSaidNotToLookLikeAForumFile) {
  // With each byte 0xFF, length bytes say 255 and flags are neither 0 nor 1.
  RecordBytes noise;
  noise.fill(0xFF);
  const RecordBytes sound = BuildRecord({{"ForumName", "Sound"}, {"GoWord", "sound"}});
  RecordBytes flagged = BuildRecord({{"ForumName", "Flag"}, {"GoWord", "flag"}, {"SavePrg", 2}});
  struct Case {
    const char* why;
    std::vector<RecordBytes> records;
    std::string said;  // how the text summary ends
    std::string json;  // what the JSON summary holds
  };
  // The limit lies above one half: 1 broken record of 2 still looks like a forum file, 2 of 3 do
  // not. A broken record here is either noise or one with SavePrg 2.
  const Case cases[] = {
      {"noise",
       {noise, noise, noise},
       "; it does not look like a forum file: 3 of 3 records have a broken structure\n",
       "\"RecordsWithBrokenStructure\":3,\"LooksLikeForumFile\":false,"},
      {"more than half broken",
       {sound, flagged, flagged},
       "; it does not look like a forum file: 2 of 3 records have a broken structure\n",
       "\"RecordsWithBrokenStructure\":2,\"LooksLikeForumFile\":false,"},
      {"half broken",
       {sound, flagged},
       "1 flag-value\n",
       "\"RecordsWithBrokenStructure\":1,\"LooksLikeForumFile\":true,"},
      {"sound",
       {sound},
       "no findings\n",
       "\"RecordsWithBrokenStructure\":0,\"LooksLikeForumFile\":true,"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("file.db", FileBytes(c.records));
    const RunResult text = RunProgram(kExporter, {"--check", path});
    // On failure, shows the last line alone: the search starts before the final line break and so
    // finds the one ahead of that line.
    EXPECT_TRUE(text.out.ends_with(c.said))
        << c.why << ": " << text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1);
    const RunResult json = RunProgram(kExporter, {"--check", "-f", "jsonl", path});
    EXPECT_NE(json.out.find(c.json), std::string::npos) << c.why;
  }
}

// Two records with the same wrong flag and the same run-on length: each
// line names its own record, in every format.
TEST_F(Check, TheSameFindingInTwoRecordsNamesEach) {
  std::vector<RecordBytes> records;
  // The GO words differ, so that no shared-go-word finding joins the two that each record should
  // have.
  for (const char* go_word : {"one", "two"}) {
    RecordBytes bytes = BuildRecord(
        {{"ForumName", "Same"}, {"GoWord", go_word}, {"SavePrg", 9}, {"NewHmn", "ABCDEFGHIJ"}});
    // NewHmn's length, past its room of 10.
    SetByte(bytes, record_layout::FieldNamed("NewHmn").place.offset, 12);
    records.push_back(bytes);
  }
  const std::string path = Write("same.db", FileBytes(records));
  const std::string flag = "flag 9, not 0 or 1";
  const std::string length =
      "length 12 past its room of 10: the text runs on 2 bytes past the field";
  struct Case {
    std::string format;
    std::string expected;
  };
  std::string text, jsonl, csv = "Path,Record,Field,Offset,Kind,Detail\r\n";
  // The two passes differ in the record number alone, as offsets count from the record's start. In
  // each, SavePrg at 597 comes before NewHmn at 598. CSV quotes the flag's detail for its comma;
  // the length's detail has none.
  for (const std::string record : {"1", "2"}) {
    text += path + ": record " + record + ": SavePrg at 597: flag-value: " + flag + "\n" + path +
            ": record " + record + ": NewHmn at 598: length-past-room: " + length + "\n";
    jsonl += "{\"Path\":" + InJson(path) + ",\"Record\":" + record +
             ",\"Field\":\"SavePrg\",\"Offset\":597,\"Kind\":\"flag-value\",\"Detail\":\"" + flag +
             "\"}\n" + "{\"Path\":" + InJson(path) + ",\"Record\":" + record +
             ",\"Field\":\"NewHmn\",\"Offset\":598,\"Kind\":\"length-past-room\",\"Detail\":\"" +
             length + "\"}\n";
    csv += path + "," + record + ",SavePrg,597,flag-value,\"" + flag + "\"\r\n" + path + "," +
           record + ",NewHmn,598,length-past-room," + length + "\r\n";
  }
  const Case cases[] = {{"text", text}, {"jsonl", jsonl}, {"csv", csv}};
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kExporter, {"--check", "-f", c.format, path});
    EXPECT_EQ(result.exit_code, 6) << c.format;
    EXPECT_EQ(result.out.substr(0, c.expected.size()), c.expected) << c.format;
    // Then the summary line alone; CSV has none.
    const std::string rest = result.out.substr(std::min(c.expected.size(), result.out.size()));
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), c.format == "csv" ? 0 : 1) << rest;
  }
}

// No records at all is a finding with exit code 6, not a read error. It belongs to the file, so
// the summary counts 1 finding but 0 records with findings.
TEST_F(Check, AnEmptyFileHasNoRecords) {
  const std::string path = Write("empty.db", "");
  const RunResult result = RunProgram(kExporter, {"--check", path});
  EXPECT_EQ(result.exit_code, 6);
  EXPECT_EQ(result.out, path + ": file at 0: no-records: not one whole 640-byte record\n" + path +
                            ": 0 records checked, 0 with findings; 1 finding: 1 no-records\n");
}

// A file that cannot be read is said and exits as an export would; the
// other files are checked all the same.
TEST_F(Check, SeveralFilesAndOneMissing) {
  const std::string damaged = Write("damaged.db", DamagedFile());
  const std::string sound =
      Write("sound.db", FileBytes({BuildRecord({{"ForumName", "S"}, {"GoWord", "s"}})}));
  const std::string missing = dir() + kSeparator + "missing.db";
  // One damaged file is enough for exit code 6, though the first is sound; the files are reported
  // in the order given.
  const RunResult both = RunProgram(kExporter, {"--check", sound, damaged});
  EXPECT_EQ(both.exit_code, 6);
  EXPECT_TRUE(both.out.starts_with(sound + ": 1 record checked, no findings\n" + damaged +
                                   ": record 2: SavePrg at 597: flag-value: "))
      << both.out;

  const RunResult result = RunProgram(kExporter, {"--check", "-f", "jsonl", missing, sound});
  // The file that cannot be read sets the exit code to 2, and the sound one after it still gets
  // its summary.
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("missing.db: "), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("{\"Path\":" + InJson(sound) + ",\"Records\":1,"), std::string::npos)
      << result.out;

  // The same file twice has no findings: GO words are compared within one file, not across files.
  const RunResult clean = RunProgram(kExporter, {"--check", sound, sound});
  EXPECT_EQ(clean.exit_code, 0);
}

// Standard input gives the findings the file would, with - in place of the path. The left-over
// bytes are the last of the file, so the right count of 100 shows that the input was read to its
// end.
TEST_F(Check, StandardInputIsReadToItsEnd) {
  RunOptions options;
  options.stdin_path = Write("damaged.db", DamagedFile());
  const RunResult result = RunProgram(kExporter, {"--check", "-"}, options);
  EXPECT_EQ(result.exit_code, 6) << result.err;
  EXPECT_NE(result.out.find("-: file at 1920: left-over-bytes: 100 bytes"), std::string::npos)
      << result.out;
}

TEST_F(Check, OptionsThatDoNotGoWithIt) {
  const std::string path = Write("damaged.db", DamagedFile());
  const std::string kOnly = ", which takes only -f, -o, -d, --no-header, --bom and --eol";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The messages say --encoding and --delimiter even where -e or -d was given. The text format is
  // refused without --check, as an export does not write it.
  const Case cases[] = {
      {{"--check", "-f", "sql", path}, "--check writes text, jsonl, json or csv, not -f sql"},
      {{"--check", "--raw", path}, "--raw has no effect with --check" + kOnly},
      {{"--check", "--forum", "ibmcom", path}, "--forum has no effect with --check" + kOnly},
      {{"--check", "--info", path}, "--info has no effect with --check" + kOnly},
      {{"--check", "-e", "cp850", path}, "--encoding has no effect with --check" + kOnly},
      // -d without -f csv, as for an export.
      {{"--check", "-d", ";", path},
       "--delimiter has no effect with --check -f text, only with -f csv"},
      {{"-f", "text", path}, "an export writes jsonl, json, csv, sql, sqlite or xlsx, not -f text"},
      {{"--check"}, "missing FILE"},
  };
  for (const Case& c : cases) {
    // Checking the damaged file would print findings and exit with 6; exit code 1 and an empty
    // output show that the arguments are refused before that.
    const RunResult result = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(result.err, "vintrell-export: " + c.message +
                              "\nvintrell-export: try "
                              "'vintrell-export --help'\n");
  }
}

}  // namespace
}  // namespace vintrell
