/*
 * Writes lines through a LineWriter into an Output and compares what reaches a StringSink. The
 * order matters: Commit hands the line to the Output, Finish ends the output, and only then is the
 * sink read. The death tests cover bounds that are broken.
 */
#include "platform/line_writer.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/string_sink.h"

namespace vintrell {
namespace {

std::string Written(std::string_view line_end) {
  StringSink sink;
  Output out(sink, ExitWithCode, line_end);
  LineWriter line(out, 64);
  line.Put("ab");
  line.Put(std::string_view("cd"));
  line.Put('e');
  line.PutWidth<3>(Text<8>("Yes"));
  line.PutPadded("xy", '.', 4);
  line.PutFitted("abcdef", 4);
  line.PutInt(-42, 5);
  // With "\n" each call copies two bytes but advances by one, so the second line end overwrites
  // the first one's spare byte.
  line.EndLine();
  line.EndLine();
  line.Commit();
  out.Finish();
  return sink.text;
}

TEST(LineWriterTest, WritesEachPieceAndTheOutputsLineEnd) {
  // PutFitted cuts "abcdef" to width 4 as "abc" and the mark \x10; PutInt sets -42 right in five
  // columns.
  const std::string pieces = "abcdeYesxy..abc\x10  -42";
  EXPECT_EQ(Written("\r\n"), pieces + "\r\n\r\n");
  EXPECT_EQ(Written("\n"), pieces + "\n\n");
}

TEST(LineWriterTest, ALineAtTheEndOfTheBufferGoesOutWhole) {
  StringSink sink;
  Output out(sink, ExitWithCode, "\n");
  // The filler leaves 3 bytes of a buffer's size, while a bound of 3 plus kSlack asks for 5.
  const std::string filler(Output::kBufferSize - 3, '.');
  out.Write(filler);
  LineWriter line(out, 3);
  line.Put("abc");
  line.Commit();
  out.Finish();
  EXPECT_EQ(sink.text, filler + "abc");
}

#ifdef VINTRELL_LINE_WRITER_CHECKS
// The fifth byte still lands in the slack (4 + 2 reserved); the check after the copy then aborts.
TEST(LineWriterDeathTest, WritingPastTheBoundIsCaught) {
  EXPECT_DEATH(
      {
        StringSink sink;
        Output out(sink, ExitWithCode);
        LineWriter line(out, 4);
        line.Put("abcde");
      },
      "wrote past its bound");
}
#endif

// In every build: one piece too long for the bound stops the program at
// the commit, before anything of the line is taken.
TEST(LineWriterDeathTest, ALinePastItsBoundIsAFaultInEveryBuild) {
  const auto write_past = [](std::size_t bound, std::string_view piece) {
    StringSink sink;
    Output out(sink, ExitWithCode);
    LineWriter line(out, bound);
    line.Advance(CopyChars(line.cursor(), piece));  // a piece the bound missed
    line.Commit();
  };
  EXPECT_DEATH(write_past(4, "abcde"), "program fault: LineWriter: wrote past its bound");
  EXPECT_DEATH(write_past(0, "a"), "program fault: LineWriter: wrote past its bound");
  // With the slack this asks for kBufferSize + 1 bytes; the empty piece leaves the bound alone at
  // fault.
  EXPECT_DEATH(write_past(LineWriter::kMaxBound + 1, ""),
               "a bound larger than the output's buffer");
}

}  // namespace
}  // namespace vintrell
