/*
 * Pins down the exact bytes of the two listing layouts. Records are built by field name, written
 * through an Output into a StringSink, and compared with literal text: Row gives one condensed row
 * with its line end, Report the full report split into lines without theirs. The cases cover
 * ordinary values, an all-zero record, texts too long for their column, and numbers or services
 * that shift the row. The expected texts are written out by hand, so a change to a label, a width
 * or the order of the report's lines has to be made here as well.
 */
#include "lister/listing_formats.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/full_report.h"
#include "tests/record_builder.h"
#include "tests/string_sink.h"

namespace vintrell {
namespace {

// Splits CR LF terminated output into lines, failing on a bare LF or a
// missing last line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty text gives no lines, and text that ends in CR LF gives no extra empty line after it.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unterminated line";
    // The break is needed because EXPECT_NE does not leave the function: npos + 2 wraps round to
    // 1, and the loop would start over from there without end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    // The search above stops only at CR LF, so a bare LF stays inside a line: "a\nb\r\n" comes out
    // as the one line "a\nb" and fails here.
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    start = end + 2;
  }
  return lines;
}

// The row keeps its CR LF, so size checks on it add 2. Finish has to run before the sink is read,
// as the Output may still hold bytes in its buffer.
std::string Row(const RecordBytes& bytes, RecordNumber number) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  CondensedRow(out, ForumRecord(bytes), number);
  out.Finish();
  return sink.text;
}

// The number line is element 0, so line n of the report, counted from 1, is element n - 1.
std::vector<std::string> Report(const RecordBytes& bytes, RecordNumber number) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  FullReport(out, ForumRecord(bytes), number);
  out.Finish();
  return Lines(sink.text);
}

// Every text here fits its condensed column, so nothing is cut and the row has its regular width.
// Method 2 is the code shown as "Ask".
RecordBytes SampleRecord() {
  return BuildRecord({{"ForumName", "Sample Users Forum"},
                      {"GoWord", "samples"},
                      {"Service", "ABC"},
                      {"Path", "C:\\FR\\SMP"},
                      {"SavFile", "C:\\FR\\SMP\\SAMPLE.SAV"},
                      {"Method", 2},
                      {"UserName", "Sample User"},
                      {"RemDupes", 1},
                      {"Pass1Active", 1},
                      {"SaveOutBox", 0}});
}

TEST(ListingHeaderTest, BothLayouts) {
  for (const bool condensed : {true, false}) {
    StringSink sink;
    Output out(sink, ExitWithCode);
    ListingHeader(out, condensed);
    out.Finish();
    // The runs of dashes are as wide as the columns: 3, 20, 14, 3, 10 and 24, with five blanks
    // between them, make 79. The 14 covers a three-character Service, the colon and 10 for the GO
    // word.
    const std::string expected =
        condensed ? "\r\nCondensed listing\r\n\r\n"
                    "  # Forum name           Srv:GO Word    Inc Path       User Name\r\n"
                    "--- -------------------- -------------- --- ---------- "
                    "------------------------\r\n"
                  : "\r\nFull listing\r\n\r\n";
    EXPECT_EQ(sink.text, expected) << condensed;
  }
}

TEST(CondensedRowTest, WorkedExample) {
  const std::string row = Row(SampleRecord(), 7);
  EXPECT_EQ(row,
            "  7 Sample Users Forum   ABC:samples    Yes C:\\FR\\SMP  Sample User"
            "             \r\n");
  // 3 for the number, then each column with the character before it: 21, 4, 11, 4, 11 and 25,
  // which makes 79, and 2 more for CR LF.
  EXPECT_EQ(row.size(), 79u + 2);
}

TEST(CondensedRowTest, ColumnsCutMarkAndShift) {
  // The character that takes the last column of a fitted text that was cut. Padded columns are cut
  // without it.
  const std::string mark(1, '\x10');
  struct Case {
    const char* why;
    RecordBytes record;
    RecordNumber number;
    std::string expected;
  };
  const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  // What follows the Inc column when Path and UserName are empty: both are still filled to their
  // widths, 10 and 24.
  const std::string empty_tail = " " + blanks(10) + " " + blanks(24);
  // In the second case the path has 16 characters for 10 columns, so 9 are kept and the mark fills
  // the tenth, while the user name has exactly 24 and stays whole. Its Pass1Active of 2 shows that
  // a flag byte need not be 1 to read as Yes.
  const Case cases[] = {
      {"zero record: blanks, colon in column 25, No under Inc", RecordBytes{}, 1,
       "  1 " + blanks(20) + " :" + blanks(10) + " No " + empty_tail},
      {"long name and GO word cut without a mark, path with one, a full user name whole",
       BuildRecord({{"ForumName", "Twenty-five characters!!!"},
                    {"GoWord", "twelve-chars"},
                    {"Service", "ABC"},
                    {"Path", "C:\\A\\LONGER\\PATH"},
                    {"UserName", "A user name of 24 chars."},
                    {"Pass1Active", 2}}),
       12,
       " 12 Twenty-five characte ABC:twelve-cha Yes C:\\A\\LONG" + mark +
           " A user name of 24 chars."},
      {"four-character service widens the row to 80",
       BuildRecord({{"ForumName", "F"}, {"GoWord", "g"}, {"Service", "ABCD"}}), 3,
       "  3 F" + blanks(19) + " ABCD:g" + blanks(9) + " No " + empty_tail},
      {"a number of four digits shifts the row",
       BuildRecord({{"ForumName", "F"}, {"GoWord", "g"}, {"Service", "ABC"}}), 1000,
       "1000 F" + blanks(19) + " ABC:g" + blanks(9) + " No " + empty_tail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Row(c.record, c.number), c.expected + "\r\n") << c.why;
  }
  // Service is written whole and not padded, so an empty one takes no columns: 79 - 3 = 76.
  EXPECT_EQ(Row(RecordBytes{}, 1).size(), 76u + 2);  // empty service
  // A user name runs past its field only through a length byte that lies.
  RecordBytes overlong =
      BuildRecord({{"Service", "ABC"}, {"UserName", "A user name of 24 chars."}});
  // A length of 26 exceeds the column's 24, so 23 characters are kept and the mark follows. The
  // user name starts at offset 55, after 54 columns and a blank; the 26 bytes compared are its 24
  // columns and CR LF.
  SetByte(overlong, record_layout::FieldNamed("UserName").place.offset, 26);
  EXPECT_EQ(Row(overlong, 1).substr(55, 26), "A user name of 24 chars" + mark + "\r\n");
  // The index picks the case with Service "ABCD", one column more than 79. It depends on the order
  // of `cases`, so a case inserted before that one would change what is measured.
  EXPECT_EQ(Row(cases[2].record, 3).size(), 80u + 2);
}

// The header ends its lines through the Output and the rows and reports through a LineWriter, so
// all three are written here to show that both take the line end given to the Output. With "\n" no
// CR may appear anywhere.
TEST(ListingFormatsTest, LinesEndAsTheOutputEndsThem) {
  StringSink sink;
  Output out(sink, ExitWithCode, "\n");
  ListingHeader(out, true);
  CondensedRow(out, ForumRecord(SampleRecord()), 1);
  FullReport(out, ForumRecord(SampleRecord()), 2);
  out.Finish();
  EXPECT_EQ(sink.text.find('\r'), std::string::npos);
  // The header's five lines, the row, the report.
  EXPECT_EQ(std::count(sink.text.begin(), sink.text.end(), '\n'), 5 + 1 + full_report::kLineCount);
}

TEST(FullReportTest, WorkedExampleFirstTenLines) {
  const std::vector<std::string> lines = Report(SampleRecord(), 7);
  // Has to be an ASSERT: with fewer than 10 lines, begin() + 10 below would run past the end.
  ASSERT_EQ(lines.size(), full_report::kLineCount);
  // Flags are filled to 3 characters and enumerated texts to the width of their table, hence the
  // blanks after "No" and "Ask".
  const std::vector<std::string> expected = {
      "7 Sample Users Forum",
      "   ** Forum Configuration",
      "      GO Word       : samples",
      "      Service       : ABC",
      "      Path          : C:\\FR\\SMP",
      "      SAV File      : C:\\FR\\SMP\\SAMPLE.SAV",
      "      User name     : Sample User",
      "      Rem dupes     : Yes",
      "      Save Out Box  : No ",
      "      Method        : Ask    ",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), expected);
}

TEST(FullReportTest, ZeroRecordShowsEveryDefault) {
  // The whole report in order, so a line that is moved, dropped or added fails here. An empty text
  // leaves its label with the blank after the colon, the count 0 is set right in 3 columns, and
  // code 0 of each value table shows its name filled to the table's width: 7 for Method, 8 for
  // Reset HMN, 9 for Purge by.
  const std::vector<std::string> expected = {
      "1 ",
      "   ** Forum Configuration",
      "      GO Word       : ",
      "      Service       : ",
      "      Path          : ",
      "      SAV File      : ",
      "      User name     : ",
      "      Rem dupes     : No ",
      "      Save Out Box  : No ",
      "      Method        : Never  ",
      "",
      "   ** Pass Option Settings",
      "      Pass1 Active  : No ",
      "      Pass2 pending : No ",
      "      Read new      : ",
      "      Quick scan    : ",
      "      Reset HMN     : Never   ",
      "      Purge by      : Always   ",
      "      Purge count   :   0",
      "      Save .PRG     : No ",
      "",
      "      REA WAI Pass1 : No ",
      "      Send on Pass1 : No ",
      "      DL on Pass1   : No ",
      "      UL on Pass1   : No ",
      "      Perm script   : ",
      "      REA WAI Pass2 : No ",
      "",
      "      New HMN       : ",
      "      Get names     : No ",
      "      Set Options   : No ",
      "      Long Scans    : ",
      "      Update libs   : No ",
      "      Short Scans   : ",
      "      Announcements : ",
      "      Def. Sections : ",
      "      Temp Script   : ",
      "",
  };
  EXPECT_EQ(Report(RecordBytes{}, 1), expected);
}

TEST(FullReportTest, EveryFieldLandsOnItsLine) {
  // Most texts differ from one another, so a value printed under another label is noticed.
  // PurgeCount 255 is the most a byte holds and just fills its 3 columns.
  const RecordBytes record = BuildRecord({{"ForumName", "Twenty-five characters!!!"},
                                          {"GoWord", "twelve-chars"},
                                          {"ReaWaiPass1", 1},
                                          {"ReadNew", "rn"},
                                          {"QuickScan", "qs"},
                                          {"SendOnPass1", 1},
                                          {"PurgeBy", 3},
                                          {"PurgeCount", 255},
                                          {"PermScript", "perm"},
                                          {"Announcements", "ann"},
                                          {"ShortScans", "ss"},
                                          {"LongScans", "ls"},
                                          {"TempScript", "tmp"},
                                          {"DefSections", "def"},
                                          {"SavePrg", 1},
                                          {"NewHmn", "hmn"},
                                          {"ResetHmn", 2},
                                          {"ReaWaiPass2", 1}});
  const std::vector<std::string> lines = Report(record, 123456);
  ASSERT_EQ(lines.size(), full_report::kLineCount);
  // Unlike the condensed row, the report does not cut the name at 20 characters, and its number is
  // written without leading blanks.
  EXPECT_EQ(lines[0], "123456 Twenty-five characters!!!");
  // Keyed by field name, not by line number, so these pairs hold if the report's lines change
  // order. DlOnPass1 is left unset next to SendOnPass1, which is set, to tell the two apart.
  const std::pair<std::string_view, std::string> expected[] = {
      {"GoWord", "      GO Word       : twelve-chars"},
      {"ReadNew", "      Read new      : rn"},
      {"QuickScan", "      Quick scan    : qs"},
      {"ResetHmn", "      Reset HMN     : AfterQS "},
      {"PurgeBy", "      Purge by      : Days     "},
      {"PurgeCount", "      Purge count   : 255"},
      {"SavePrg", "      Save .PRG     : Yes"},
      {"ReaWaiPass1", "      REA WAI Pass1 : Yes"},
      {"SendOnPass1", "      Send on Pass1 : Yes"},
      {"DlOnPass1", "      DL on Pass1   : No "},
      {"PermScript", "      Perm script   : perm"},
      {"ReaWaiPass2", "      REA WAI Pass2 : Yes"},
      {"NewHmn", "      New HMN       : hmn"},
      {"LongScans", "      Long Scans    : ls"},
      {"ShortScans", "      Short Scans   : ss"},
      {"Announcements", "      Announcements : ann"},
      {"DefSections", "      Def. Sections : def"},
      {"TempScript", "      Temp Script   : tmp"},
  };
  for (const auto& [field, text] : expected) {
    const std::size_t line = full_report::LineOf(field);
    // Stops on a field that no line shows: LineOf gives 0 for it, and line - 1 would wrap to a
    // huge index.
    ASSERT_GT(line, 0u) << field;
    EXPECT_EQ(lines[line - 1], text) << field;
  }
}

}  // namespace
}  // namespace vintrell
