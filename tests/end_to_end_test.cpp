// The built program on fixtures our own code writes, compared byte for byte.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/full_report.h"
#include "tests/folder_test.h"
#include "tests/record_builder.h"
#include "version.h"

namespace vintrell {
namespace {

// Runs the lister in a temporary folder and checks its exit code and output, mostly as one whole
// text. The expected text is built in the order the program prints it: banner, count line, forums
// line, listing header, then rows. Forum writes a record and RowOf the condensed row it should
// give, so the two have to change together. Failures are told apart by how far the output got
// before the message: some come straight after the banner, others after the count line.
const std::string kProgram = VINTRELL_PROGRAM;

// Ends every line, the last included, with CR LF. An empty string therefore gives a blank line,
// and an empty vector gives no text, which is what a listing without rows expects.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kBannerLines =
    Crlf({"", "Vintrell - Lister for OzCIS 1.2a FORUMS.DB file - version " VINTRELL_VERSION, ""});
const std::string kCondensedHeader =
    Crlf({"", "Condensed listing", "",
          "  # Forum name           Srv:GO Word    Inc Path       User Name",
          "--- -------------------- -------------- --- ---------- ------------------------"});
const std::string kFullHeader = Crlf({"", "Full listing", ""});

// A forum whose condensed row is easy to write down: "  N NAME... SRV:GO..."
RecordBytes Forum(const std::string& name, const std::string& go_word) {
  return BuildRecord({{"ForumName", name},
                      {"GoWord", go_word},
                      {"Service", "CIS"},
                      {"Path", "C:\\OZ"},
                      {"UserName", "Tess Ander"},
                      {"Pass1Active", 1}});
}

// Builds the row for a record made by Forum, with columns as wide as the dashes in
// kCondensedHeader. The service and GO word share one column of 14: "CIS:" and ten more
// characters.
std::string RowOf(int number, const std::string& name, const std::string& go_word) {
  std::string row = std::to_string(number);
  // Right-aligns the number in three places. The test on the size keeps the unsigned subtraction
  // from wrapping for a number of more than three digits, which is written in full.
  row = std::string(row.size() < 3 ? 3 - row.size() : 0, ' ') + row;
  // Gives exactly n characters, cutting or filling: in 20, "IBM Communications Forum" becomes "IBM
  // Communications F".
  auto pad = [](const std::string& s, std::size_t n) {
    return s.substr(0, n) + std::string(n - std::min(n, s.size()), ' ');
  };
  return row + " " + pad(name, 20) + " CIS:" + pad(go_word, 10) + " Yes " + pad("C:\\OZ", 10) +
         " " + pad("Tess Ander", 24);
}

class EndToEnd : public FolderTest {
 protected:
  // Writes `bytes` as `name` in the temporary folder and returns how the
  // program will show its path: lower-cased.
  std::string Fixture(const std::string& name, const std::string& bytes) {
    return Lowered(Write(name, bytes));
  }
  // Runs the program in the temporary folder.
  RunResult Run(const std::vector<std::string>& arguments, RunOptions options = {}) {
    // Replaces any folder the caller set but keeps the other options, such as stdout_path. Tests
    // that need another folder call RunProgram themselves.
    options.working_directory = dir();
    return RunProgram(kProgram, arguments, options);
  }
};

TEST_F(EndToEnd, UsageTextWithoutParameters) {
  const RunResult result = Run({});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.out,
      kBannerLines +
          Crlf({"usage:", "   vintrell [d:\\path\\]forums.db [CONdensed] [FORum=<list>]", "",
                "   CON    will produce a condensed list of forum names",
                "   FOR=   allows you to specify a group of forum names to list",
                "          there must be no spaces in the group of forum names", "",
                "examples:", "   vintrell forums.db", "      prints out all forums in full format",
                "", "   vintrell c:\\oz\\forums.db con",
                "      prints out all forums in condensed format", "",
                "   vintrell forums.db for=ibmcom,dbase,pascal",
                "      prints out listed forums in full format"}));
  EXPECT_EQ(result.err, "");
}

// --help, -h and --version speak Unix when they stand alone; beside a file
// they are parameters like any other, and first they are the file's path.
TEST_F(EndToEnd, HelpAndVersionAsTheOnlyParameter) {
  // The text itself is checked in the test above; here the flags need only give the same output as
  // no parameters.
  const RunResult usage = Run({});
  for (const std::string flag : {"--help", "-h"}) {
    const RunResult help = Run({flag});
    EXPECT_EQ(help.exit_code, 0) << flag;
    EXPECT_EQ(help.out, usage.out) << flag;
    EXPECT_EQ(help.err, "") << flag;
  }

  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "vintrell " VINTRELL_VERSION
                         "\n"
                         "Copyright (C) 2026 the Vintrell authors.\n"
                         "License MIT <https://opensource.org/licenses/MIT>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
  EXPECT_EQ(version.err, "");

  const std::string shown = Fixture("forums.db", FileBytes({Forum("A", "A")}));
  // After the file's path the two flags have no effect, while "con" behind them still counts.
  const RunResult listing = Run({"forums.db", "--version", "-h", "con"});
  EXPECT_EQ(listing.exit_code, 0);
  EXPECT_EQ(listing.out, kBannerLines + Crlf({shown + ", 1 records", "forums     : all"}) +
                             kCondensedHeader + Crlf({RowOf(1, "A", "A")}));

  for (const std::string flag : {"--help", "--version"}) {
    // In first place with a parameter after it, a flag is looked up as a file in the working
    // folder, so the run fails with that path in the message.
    const RunResult as_path = Run({flag, "con"});
    EXPECT_EQ(as_path.exit_code, 1) << flag;
    EXPECT_EQ(as_path.out,
              kBannerLines + Crlf({"", Lowered(dir()) + kSeparator + flag + " not found"}))
        << flag;
  }
}

TEST_F(EndToEnd, CondensedAndFullListingsOfATypicalFile) {
  const std::string shown = Fixture(
      "FORUMS.DB",
      FileBytes({Forum("IBM Communications Forum", "IBMCOM"), Forum("dBASE Forum", "DBASE")}));
  const RunResult condensed = Run({"forums.db", "con"});
  EXPECT_EQ(condensed.exit_code, 0);
  EXPECT_EQ(
      condensed.out,
      kBannerLines + Crlf({shown + ", 2 records", "forums     : all"}) + kCondensedHeader +
          Crlf({RowOf(1, "IBM Communications Forum", "IBMCOM"), RowOf(2, "dBASE Forum", "DBASE")}));

  const RunResult full = Run({"forums.db"});
  EXPECT_EQ(full.exit_code, 0);
  const std::string prefix =
      kBannerLines + Crlf({shown + ", 2 records", "forums     : all"}) + kFullHeader;
  // An assertion that stops the test, because the substr below would throw if the output were
  // shorter than the prefix.
  ASSERT_EQ(full.out.substr(0, prefix.size()), prefix);
  const std::string reports = full.out.substr(prefix.size());
  // The full report shows the name uncut: 26 characters are "1 " and the 24 of the name, of which
  // the condensed row keeps 20.
  EXPECT_EQ(reports.substr(0, 26), "1 IBM Communications Forum");
  // Counting the line ends shows that the two reports have kLineCount lines each and that nothing
  // is printed between or after them.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 2 * full_report::kLineCount);
  EXPECT_NE(reports.find("\r\n\r\n2 dBASE Forum\r\n"), std::string::npos);
  EXPECT_EQ(reports.substr(reports.size() - 4), "\r\n\r\n");
}

TEST_F(EndToEnd, OptionsAndTheForumsLine) {
  const std::string shown =
      Fixture("forums.db", FileBytes({Forum("IBM", "IBMCOM"), Forum("Base", "BASE"),
                                      Forum("Pascal", "PASCAL"), Forum("No GO word", "")}));
  const std::string count_line = shown + ", 4 records";
  struct Case {
    std::vector<std::string> arguments;
    std::string forums_line;
    std::vector<int> rows;  // record numbers listed
  };
  // A record is listed when its GO word, ignoring case, occurs anywhere in the list: "dbase" picks
  // BASE, and "xibmcomx" picks IBMCOM. An empty GO word matches no list, so record 4 appears only
  // when there is none. Of two lists the first is used, and "foru=" is not taken as a list.
  const Case cases[] = {
      {{"forums.db", "con"}, "forums     : all", {1, 2, 3, 4}},
      {{"forums.db", "CONdensed", "for=ibmcom,dbase"}, "forums     : ibmcom,dbase", {1, 2}},
      {{"forums.db", "cons", "FORUM=IbmCom,DBase"}, "forums     : ibmcom,dbase", {1, 2}},
      {{"forums.db", "con", "foru=ibmcom"}, "forums     : all", {1, 2, 3, 4}},
      {{"forums.db", "con", "forum=pascal", "for=ibmcom"}, "forums     : pascal", {3}},
      {{"forums.db", "con", "for=nothing"}, "forums     : nothing", {}},
      // the list ends at the blank, and "ibmcom" does not occur in "ibm"
      {{"forums.db", "con", "for=ibm com"}, "forums     : ibm", {}},
      {{"forums.db", "con", "for=xibmcomx"}, "forums     : xibmcomx", {1}},
  };
  // These repeat the names and GO words of the fixture in the same order; record n is at index n -
  // 1.
  const std::string names[] = {"IBM", "Base", "Pascal", "No GO word"};
  const std::string words[] = {"IBMCOM", "BASE", "PASCAL", ""};
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (const int n : c.rows) rows.push_back(RowOf(n, names[n - 1], words[n - 1]));
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, 0) << c.arguments.back();
    EXPECT_EQ(result.out,
              kBannerLines + Crlf({count_line, c.forums_line}) + kCondensedHeader + Crlf(rows))
        << c.arguments.back();
  }
  // "co" is not condensed.
  EXPECT_NE(Run({"forums.db", "co"}).out.find("Full listing"), std::string::npos);
}

TEST_F(EndToEnd, ForumListFailuresComeAfterTheCountLine) {
  const std::string count_line = Fixture("forums.db", FileBytes({Forum("A", "A")})) + ", 1 records";
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The third case is a single argument: its list ends at the blank and so is empty, and the "con"
  // after it is not a name. The last is one character over the limit.
  const Case cases[] = {
      {{"forums.db", "for="}, "no forum names found"},
      {{"forums.db", "forum=", "con"}, "no forum names found"},
      {{"forums.db", "for= con"}, "no forum names found"},
      {{"forums.db", "for=" + std::string(256, 'a')}, "forum list too long"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, 1) << c.line;
    EXPECT_EQ(result.out, kBannerLines + Crlf({count_line, c.line})) << c.line;
  }
  // 255 characters are still accepted, the other side of the limit tested above.
  const RunResult longest = Run({"forums.db", "for=" + std::string(255, 'a')});
  EXPECT_EQ(longest.exit_code, 0);
}

TEST_F(EndToEnd, RecordCountsAcrossBlocks) {
  // Records are 640 bytes long, so 102 of them (65280 bytes) stay just under 64 KiB, 103 (65920)
  // go just over it, and 205 (131200) just over 128 KiB. With 0 the file is listed normally, with
  // a header and no rows.
  for (const int count : {0, 1, 102, 103, 205}) {
    std::vector<RecordBytes> records;
    for (int i = 1; i <= count; ++i) records.push_back(Forum("F" + std::to_string(i), "g"));
    const std::string name = "f" + std::to_string(count) + ".db";
    const std::string shown = Fixture(name, FileBytes(records));
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(RowOf(i, "F" + std::to_string(i), "g"));
    const RunResult result = Run({name, "con"});
    EXPECT_EQ(result.exit_code, 0) << count;
    EXPECT_EQ(result.out,
              kBannerLines +
                  Crlf({shown + ", " + std::to_string(count) + " records", "forums     : all"}) +
                  kCondensedHeader + Crlf(rows))
        << count;
  }
}

TEST_F(EndToEnd, FilteredRowsKeepTheirNumbers) {
  std::vector<RecordBytes> records;
  for (int i = 1; i <= 5; ++i) {
    records.push_back(Forum("F" + std::to_string(i), "W" + std::to_string(i)));
  }
  Fixture("forums.db", FileBytes(records));
  const RunResult result = Run({"forums.db", "con", "for=w2,w4"});
  EXPECT_EQ(result.exit_code, 0);
  // The numbers are places in the file, not in the listing: 2 and 4, not 1 and 2. The two rows
  // must also be adjacent, so a listed F3 would fail the comparison.
  const std::string rows = Crlf({RowOf(2, "F2", "W2"), RowOf(4, "F4", "W4")});
  EXPECT_EQ(result.out.substr(result.out.size() - rows.size()), rows);
}

TEST_F(EndToEnd, FilesThatCannotBeListed) {
  const std::string lowered_dir = Lowered(dir());
  // None of these three sizes is a multiple of 640. The message shows the quotient to three
  // decimals: 700 / 640 is 1.094, and 641 / 640 is 1.0016, shown as 1.002.
  Fixture("s700.db", std::string(700, '\0'));
  Fixture("s100000.db", std::string(100000, '\0'));
  Fixture("s641.db", std::string(641, '\0'));
  std::filesystem::create_directory(dir() + kSeparator + "ADIR.DB");
  struct Case {
    std::vector<std::string> arguments;
    std::string after_banner;
  };
  // The cases also fix the order of the checks. A missing file is reported before the empty list
  // beside it, and a bad size before the count line. A folder passes as a file of 0 records and
  // fails only when it is opened, after the forums line.
  const Case cases[] = {
      {{"s700.db", "con"}, Crlf({"", "invalid size", "        700 bytes", "   1.094 records"})},
      {{"s100000.db"}, Crlf({"", "invalid size", "     100000 bytes", "   156.250 records"})},
      {{"s641.db"}, Crlf({"", "invalid size", "        641 bytes", "   1.002 records"})},
      {{"missing.db", "con", "for="},
       Crlf({"", lowered_dir + kSeparator + "missing.db not found"})},
      {{"adir.db", "con"},
       Crlf({lowered_dir + kSeparator + "adir.db, 0 records", "forums     : all", "",
             "problem opening " + lowered_dir + kSeparator + "adir.db", "Error #5 Access denied"})},
      {{std::string(300, 'x')}, Crlf({"", "path too long"})},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    // The label is cut to 20 characters because one of the paths is 300 long.
    EXPECT_EQ(result.exit_code, 1) << c.arguments[0].substr(0, 20);
    EXPECT_EQ(result.out, kBannerLines + c.after_banner) << c.arguments[0].substr(0, 20);
  }
}

TEST_F(EndToEnd, ReadOnlyUpperCaseFileTypedInLowerCase) {
  const std::string shown = Fixture("FORUMS.DB", FileBytes({Forum("A", "A")}));
  // With write permission gone, an open that asked for more than reading would be refused to an
  // ordinary user.
  std::filesystem::permissions(dir() + kSeparator + "FORUMS.DB",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  const RunResult result = Run({dir() + kSeparator + "forums.db", "con"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kBannerLines + Crlf({shown + ", 1 records", "forums     : all"}) +
                            kCondensedHeader + Crlf({RowOf(1, "A", "A")}));
}

TEST_F(EndToEnd, TheFileTypedIsTheFileListed) {
  // Two files whose names differ only in case: the one typed is listed, by
  // both programs, and shown lower-cased.
  SKIP_UNLESS_POSIX("names that differ only in case (Windows folds them to one)");
  // Blank records will do, since the count alone identifies the file: 5, 10, 3 and 4 are all
  // different, while the lower-cased paths of twins read the same.
  const std::string shown = Fixture("FORUMS.DB", FileBytes(std::vector<RecordBytes>(5)));
  Write("forums.db", FileBytes(std::vector<RecordBytes>(10)));
  const std::string kExporter = VINTRELL_EXPORTER;
  struct Case {
    std::string typed, in_folder, count_line, exported_records;
  };
  std::filesystem::create_directory(dir() + "/Sub");
  std::filesystem::create_directory(dir() + "/SUB");
  WriteWholeFile(dir() + "/Sub/forums.db", FileBytes(std::vector<RecordBytes>(3)));
  WriteWholeFile(dir() + "/SUB/forums.db", FileBytes(std::vector<RecordBytes>(4)));
  // In the last case the path is shown with its ".." already resolved, as Sub is a real folder and
  // not a link.
  const Case cases[] = {
      {"FORUMS.DB", dir(), shown + ", 5 records", "\"Records\":5"},
      {"forums.db", dir(), shown + ", 10 records", "\"Records\":10"},
      // From inside Sub/, its own file, not its twin's in SUB/.
      {"forums.db", dir() + "/Sub", Lowered(dir()) + "/sub/forums.db, 3 records", "\"Records\":3"},
      {"../SUB/forums.db", dir() + "/Sub", Lowered(dir()) + "/sub/forums.db, 4 records",
       "\"Records\":4"},
  };
  for (const Case& c : cases) {
    const RunResult listed =
        RunProgram(kProgram, {c.typed, "con"}, {.working_directory = c.in_folder});
    EXPECT_EQ(listed.exit_code, 0) << c.typed;
    // Skips the banner and takes the count line with its CR LF, hence the 2.
    EXPECT_EQ(listed.out.substr(kBannerLines.size(), c.count_line.size() + 2),
              c.count_line + "\r\n");
    const RunResult exported =
        RunProgram(kExporter, {"--info", c.typed}, {.working_directory = c.in_folder});
    EXPECT_EQ(exported.exit_code, 0) << c.typed;
    EXPECT_NE(exported.out.find(c.exported_records), std::string::npos) << exported.out;
  }
}

// Standard output on the forum file itself: appended to or written over,
// the file would be listed into. Nothing reaches it, not even the banner.
TEST_F(EndToEnd, AForumFileThatIsAlsoTheOutputIsNotWritten) {
  SKIP_UNLESS_POSIX("the shell's redirections");
  const std::string bytes = FileBytes({Forum("A", "A"), Forum("B", "B")});
  const std::string path = dir() + "/forums.db";
  const std::string program = "'" + kProgram + "' ";
  struct Case {
    std::string script;
    std::string shown;
  };
  // `>>` and `1<>` open the file without emptying it, so any change comes from the program; a
  // plain `>` would truncate it before the program started. In the third case the later
  // redirection wins, and the message names the file found, not the spelling typed. The pattern is
  // quoted to keep the shell from expanding it, and is shown as typed.
  const Case cases[] = {
      {program + "forums.db con >> forums.db", path},
      {program + "forums.db 1<> forums.db", path},
      {program + "./FORUMS.DB > /dev/null 1<> forums.db", path},
      // A pattern reaches the file the probe finds.
      {program + "'FORUMS.*' con >> forums.db", dir() + "/FORUMS.*"},
  };
  for (const auto& [script, shown] : cases) {
    // Written afresh for each case, so damage done in one cannot show up as a failure of the next.
    WriteWholeFile(path, bytes);
    const RunResult result = RunProgram("/bin/bash", {"-c", script}, {.working_directory = dir()});
    EXPECT_EQ(result.exit_code, 1) << script;
    // The message goes to standard error, as standard output is the forum file itself. Here the
    // path keeps its case.
    EXPECT_EQ(result.err, "vintrell: " + shown + ": is also the output\n") << script;
    EXPECT_TRUE(ReadWholeFile(path) == bytes) << "the forum file was written: " << script;
  }
}

// ".." after a link to a folder is the parent of the link's target, as the
// kernel has it: the file listed is the one the name reaches.
TEST_F(EndToEnd, DotDotAfterALinkIsResolvedByTheSystem) {
  SKIP_UNLESS_POSIX("symbolic links");
  // link leads to far/deep, so link/.. is far, whose file holds two records. Striking out
  // "link/.." as text would reach the folder's own forums.db, with the one record Near.
  std::filesystem::create_directories(dir() + "/far/deep");
  std::filesystem::create_directory_symlink(dir() + "/far/deep", dir() + "/link");
  WriteWholeFile(dir() + "/forums.db", FileBytes({Forum("Near", "NEAR")}));
  WriteWholeFile(dir() + "/far/forums.db", FileBytes({Forum("Far", "FAR"), Forum("Far", "FAR")}));
  const RunResult result =
      RunProgram(kProgram, {"link/../forums.db", "con"}, {.working_directory = dir()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The shown path keeps "link/.." as typed; the count of 2 and the GO word FAR prove which file
  // was read.
  EXPECT_NE(result.out.find(Lowered(dir()) + "/link/../forums.db, 2 records\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("CIS:FAR"), std::string::npos) << result.out;
}

TEST_F(EndToEnd, AFullDiskIsARunTimeError) {
  SKIP_UNLESS_POSIX("/dev/full (windows_test.cpp fails the writes on Windows)");
  Fixture("forums.db", FileBytes({Forum("A", "A")}));
  // /dev/full can be opened like any file but refuses writes with "no space left", so the failure
  // appears when output is written, not at the start.
  const RunResult result = Run({"forums.db"}, {.stdout_path = "/dev/full"});
  // The exit code is the number of the run-time error in the message, unlike the 1 of the failures
  // above.
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_EQ(result.err, "vintrell: run-time error 101: Disk write error\n");
}

}  // namespace
}  // namespace vintrell
