#include "platform/console_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

// What a console, or a file, was given.
class FakeStreamEnd : public StreamEnd {
 public:
  explicit FakeStreamEnd(bool console) : console_(console) {}
  bool IsConsole() const override { return console_; }
  int WriteBytes(std::string_view bytes) override {
    bytes_ += bytes;
    return 0;
  }
  int WriteText(std::u16string_view text) override {
    text_ += text;
    ++text_writes_;
    return failure_;
  }
  const std::string& bytes() const { return bytes_; }
  const std::u16string& text() const { return text_; }
  int text_writes() const { return text_writes_; }
  void FailWith(int code) { failure_ = code; }

 private:
  bool console_;
  std::string bytes_;
  std::u16string text_;
  int text_writes_ = 0;
  int failure_ = 0;
};

// `pieces` written one after another, as an Output's flushes hand them on.
std::u16string OnAConsole(CodePage page, const std::vector<std::string>& pieces) {
  FakeStreamEnd console(true);
  ConsoleText text(page);
  for (const std::string& piece : pieces) EXPECT_EQ(WriteToStream(console, text, piece), 0);
  EXPECT_EQ(console.bytes(), "");
  return console.text();
}

TEST(ConsoleTextTest, AStreamThatIsNoConsoleGetsTheBytesAsTheyAre) {
  FakeStreamEnd file(false);
  ConsoleText text(CodePage::kUtf8);
  const std::string bytes = "Caf\xC3\xA9\r\n\x10\xFF";
  EXPECT_EQ(WriteToStream(file, text, bytes), 0);
  EXPECT_EQ(file.bytes(), bytes);
  EXPECT_EQ(file.text(), u"");
}

TEST(ConsoleTextTest, UtfEightIsDecodedWhereverAWriteCutsIt) {
  struct Case {
    std::vector<std::string> pieces;
    std::u16string shown;
  };
  const Case cases[] = {
      {{"Caf\xC3\xA9\n"}, u"Caf\u00E9\n"},
      // A sequence cut between two writes, and a four-byte one.
      {{"Caf\xC3", "\xA9"}, u"Caf\u00E9"},
      {{"\xF0\x9F", "\x98", "\x80!"}, u"\U0001F600!"},
      {{"\xE2\x82\xAC"}, u"\u20AC"},
      // Ill-formed: a stray continuation, a lead cut short, an overlong
      // form, a surrogate, bytes no UTF-8 has.
      {{"a\x80z"}, u"a\uFFFDz"},
      {{"\xC3", "z"}, u"\uFFFDz"},
      {{"\xE0\x80\xAF"}, u"\uFFFD"},
      {{"\xED\xA0\x80"}, u"\uFFFD"},
      {{"\xC0\xFF"}, u"\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(OnAConsole(CodePage::kUtf8, c.pieces), c.shown);
}

TEST(ConsoleTextTest, DosBytesShowAsTheDosScreenShowedThem) {
  // Letters and lines of code page 437, the control bytes a DOS console
  // acts on, the glyphs of the others, NUL a blank.
  EXPECT_EQ(OnAConsole(CodePage::kCp437, {"caf\x82 \xC9\xCD\xBB\r\n"}),
            u"caf\u00E9 \u2554\u2550\u2557\r\n");
  EXPECT_EQ(OnAConsole(CodePage::kCp437, {std::string("\x10\x01\x1A\x7F\x00\t\b\a", 8)}),
            u"\u25BA\u263A\u2192\u2302 \t\b\a");
  // Another DOS page: 0x9D is \u00D8 in code page 850, \u00A5 in 437.
  EXPECT_EQ(OnAConsole(CodePage::kCp850, {"\x9D\x10"}), u"\u00D8\u25BA");
  EXPECT_EQ(OnAConsole(CodePage::kCp437, {"\x9D"}), u"\u00A5");
}

TEST(ConsoleTextTest, ALongWriteReachesTheConsoleWholeInPieces) {
  // Past the piece on the stack: every character arrives, in order, the
  // two-byte ones across the pieces' edges too.
  std::string bytes;
  std::u16string shown;
  for (int i = 0; i < 3000; ++i) {
    bytes += i % 2 == 0 ? "\xC3\xA9" : "x";
    shown += i % 2 == 0 ? u"\u00E9" : u"x";
  }
  FakeStreamEnd console(true);
  ConsoleText text(CodePage::kUtf8);
  EXPECT_EQ(WriteToStream(console, text, bytes), 0);
  EXPECT_EQ(console.text(), shown);
  EXPECT_GT(console.text_writes(), 1);
  // A console write that fails ends the write with its code.
  FakeStreamEnd failing(true);
  failing.FailWith(101);
  EXPECT_EQ(WriteToStream(failing, text, bytes), 101);
  EXPECT_EQ(failing.text_writes(), 1);
}

}  // namespace
}  // namespace vintrell
