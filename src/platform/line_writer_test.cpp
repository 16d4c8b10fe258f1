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
  line.PutShort(Text<9>("Sh"));
  line.PutPadded("xy", '.', 4);
  line.PutFitted("abcdef", 4);
  line.PutInt(-42, 5);
  line.EndLine();
  line.EndLine();
  line.Commit();
  out.Finish();
  return sink.text;
}

TEST(LineWriterTest, WritesEachPieceAndTheOutputsLineEnd) {
  const std::string pieces = "abcdeYesShxy..abc\x10  -42";
  EXPECT_EQ(Written("\r\n"), pieces + "\r\n\r\n");
  EXPECT_EQ(Written("\n"), pieces + "\n\n");
}

TEST(LineWriterTest, ALineAtTheEndOfTheBufferGoesOutWhole) {
  StringSink sink;
  Output out(sink, ExitWithCode, "\n");
  const std::string filler(Output::kBufferSize - 3, '.');
  out.Write(filler);
  LineWriter line(out, 3);
  line.Put("abc");
  line.Commit();
  out.Finish();
  EXPECT_EQ(sink.text, filler + "abc");
}

#ifdef VINTRELL_LINE_WRITER_CHECKS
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

}  // namespace
}  // namespace vintrell
