/*
 * Drives Output against in-memory and failing sinks to pin down what reaches the sink, when it
 * does, and at which call a failed write ends the process.
 */
#include "platform/output.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/string_sink.h"

namespace vintrell {
namespace {

TEST(OutputTest, EndsLinesWithCrLfAndKeepsEveryByte) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  // The explicit length carries the NUL past the literal's end rule: 6 bytes here, two line ends
  // of 2 and the "z" make the 11 expected below.
  out.Write(std::string_view("a \0b  ", 6));
  out.EndLine();
  out.EndLine();
  out.Write('z');
  out.Finish();
  EXPECT_EQ(sink.text, std::string("a \0b  \r\n\r\nz", 11));
}

TEST(OutputTest, WritesOnlyWholeBuffersUntilTheEnd) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  // With its line end each line takes 999 bytes, so 200 lines make 199800: three full buffers of
  // 65536, and 3192 bytes that wait for Finish.
  const std::string line(997, 'x');
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    out.Write(line);
    out.EndLine();
    expected += line + "\r\n";
  }
  EXPECT_EQ(sink.writes, static_cast<int>(expected.size() / Output::kBufferSize));
  EXPECT_EQ(sink.text.size(), sink.writes * Output::kBufferSize);
  out.Finish();
  EXPECT_EQ(sink.text, expected);
  // One piece larger than the whole buffer goes through as well.
  const std::string huge(3 * Output::kBufferSize + 5, 'y');
  // Finish left the buffer empty, so this passes as three full buffers and a rest of 5 bytes.
  out.Write(huge);
  out.Finish();
  EXPECT_EQ(sink.text, expected + huge);
}

TEST(OutputDeathTest, AFailedWriteStopsAtTheNextLineEnd) {
  // Each case runs in a child process, as the stop ends it. Exit code 7 shows that Write recorded
  // the error and still returned.
  EXPECT_EXIT(
      {
        FullDiskSink sink;
        Output out(sink, ExitWithCode);
        out.Write(std::string(Output::kBufferSize + 1, 'x'));  // fails here
        std::_Exit(out.error() == 101 ? 7 : 8);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        FullDiskSink sink;
        Output out(sink, ExitWithCode);
        out.Write(std::string(Output::kBufferSize + 1, 'x'));
        out.EndLine();
        std::_Exit(0);
      },
      testing::ExitedWithCode(101), "");
  // Seven bytes stay buffered, so the sink first fails inside Finish.
  EXPECT_EXIT(
      {
        FullDiskSink sink;
        Output out(sink, ExitWithCode);
        out.Write("short");
        out.EndLine();  // still buffered: nothing failed yet
        out.Finish();
        std::_Exit(0);
      },
      testing::ExitedWithCode(101), "");
}

}  // namespace
}  // namespace vintrell
