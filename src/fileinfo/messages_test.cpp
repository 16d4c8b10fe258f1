/*
 * Checks marker expansion, line splitting and the stop functions by writing into an in-memory sink
 * or a child process. The code being expanded comes from the global LastIoError, which outlives a
 * test, so a test that expects a certain code calls CheckIo first.
 */
#include "fileinfo/messages.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/string_sink.h"

namespace vintrell {
namespace {

// Finish flushes the output before the sink's text is taken.
std::string Lines(std::string_view message, std::string_view outside = {}) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  WriteMessageLines(out, LongText(message), outside);
  out.Finish();
  return sink.text;
}

TEST(ExpandMessageTest, FirstHashThenFirstDollar) {
  struct Case {
    int code;
    std::string_view line, expected;
  };
  // "#" is replaced before "$" wherever they stand, and each only once: with code 2, "$ then #"
  // becomes "$ then Error #2" and then "File not found then Error #2". The "#" inside the inserted
  // "Error #2" is not expanded again.
  const Case cases[] = {
      {2, "# #", "Error #2 #"},
      {5, "# $", "Error #5 Access denied"},
      {2, "$ then #", "File not found then Error #2"},
      {0, "# $", "Error #0 No error"},
      {-1, "#", "Error #-1"},
      {2, "no markers", "no markers"},
      {2, "$$", "File not found$"},
  };
  for (const Case& c : cases) {
    CheckIo(c.code);
    EXPECT_EQ(ExpandMessage(LongText(c.line)).view(), c.expected) << c.line;
  }
}

TEST(ExpandMessageTest, GrowthIsCutAt255) {
  CheckIo(2);
  // The line already fills all 255 characters, so of "Error #2" only the "E" fits in the place of
  // "#".
  const std::string line = std::string(254, 'x') + "#";
  const LongText expanded = ExpandMessage(LongText(line));
  EXPECT_EQ(expanded.view(), std::string(254, 'x') + "E");
}

TEST(CheckIoTest, StoresAndReports) {
  EXPECT_TRUE(CheckIo(5));
  EXPECT_EQ(LastIoError, 5);
  EXPECT_FALSE(CheckIo(0));
  EXPECT_EQ(LastIoError, 0);
}

TEST(MessageLinesTest, SplitsAtSemicolons) {
  CheckIo(2);
  EXPECT_EQ(Lines("one line"), "one line\r\n");
  // One separator makes two pieces, both empty, and each ends its own line.
  EXPECT_EQ(Lines(";"), "\r\n\r\n");
  EXPECT_EQ(Lines(""), "\r\n");
  EXPECT_EQ(Lines("a;;b"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(Lines(";problem opening x;# $"),
            "\r\nproblem opening x\r\nError #2 File not found\r\n");
}

TEST(MessageLinesTest, OutsideTextIsWrittenAsItStands) {
  CheckIo(5);
  // kOutsideText is a NUL, so the message is built as a std::string, whose length counts it.
  const std::string message = std::string(";problem opening ") + kOutsideText + ";# $";
  EXPECT_EQ(Lines(message, "/tmp/a#b$c;d"),
            "\r\nproblem opening /tmp/a#b$c;d\r\nError #5 Access denied\r\n");
  // An outside text longer than any message line is not cut either.
  const std::string long_path(300, 'p');
  EXPECT_EQ(Lines(std::string(1, kOutsideText) + " not found", long_path),
            long_path + " not found\r\n");
}

TEST(StopWithMessageDeathTest, ExitsWithItsCodeAndFlushes) {
  EXPECT_EXIT(
      {
        StringSink sink;
        Output out(sink, RunTimeErrorStop);
        StopWithMessage(out, LongText("bye"), kReportedFailureExitCode);
      },
      testing::ExitedWithCode(1), "");
  // The failed write ends the process through RunTimeErrorStop before StopWithMessage reaches its
  // own exit, hence 101 and not 1.
  EXPECT_EXIT(
      {
        FullDiskSink sink;
        Output out(sink, RunTimeErrorStop);
        StopWithMessage(out, LongText("bye"), kReportedFailureExitCode);
      },
      testing::ExitedWithCode(101), "^vintrell: run-time error 101: Disk write error\n$");
}

}  // namespace
}  // namespace vintrell
