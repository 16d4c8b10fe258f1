/*
 * Checks the code page conversions against the host's iconv and against fixed tables. For six
 * pages, all 256 byte values go to iconv through a temporary file, and its answer comes back
 * through a pipe to be compared with Utf8Of. ByteOf must then undo CodePoint, and lists of
 * well-formed and broken sequences pin down IsUtf8, NextCodePoint and HostNameUtf8.
 */
#include "text/code_page.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/missing_tools.h"
#include "tests/temp_dir.h"

namespace vintrell {
namespace {

// What the host's iconv makes of all 256 bytes in `page`, as UTF-8.
std::string IconvOfAllBytes(const char* page) {
  // Declared before the pipe so that it is destroyed after it: pclose has waited for the command
  // by the time the file is removed.
  const TempDir dir;
  const std::string name = dir.path() + "/bytes";
  {
    // The inner block closes the stream, so all 256 bytes are written out before iconv opens the
    // file.
    std::ofstream bytes(name, std::ios::binary);
    for (int b = 0; b < 256; ++b) bytes.put(static_cast<char>(b));
  }
  const std::string command = std::string("iconv -f ") + page + " -t UTF-8 " + name;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[4096];
  // A failed popen leaves the pipe null; the loop is then skipped and the result is empty.
  while (pipe && !std::feof(pipe.get())) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get());
    out.append(buffer, got);
  }
  return out;
}

TEST(CodePageTest, MatchesTheHostsIconvForEveryByte) {
  const std::pair<CodePage, const char*> pages[] = {
      {CodePage::kCp437, "CP437"}, {CodePage::kCp850, "CP850"}, {CodePage::kCp852, "CP852"},
      {CodePage::kCp865, "CP865"}, {CodePage::kCp866, "CP866"}, {CodePage::kLatin1, "ISO-8859-1"},
  };
  for (const auto& [page, name] : pages) {
    const std::string expected = IconvOfAllBytes(name);
    // 256 bytes never convert to nothing, so an empty answer means that iconv gave none, not that
    // the tables differ.
    if (expected.empty()) SKIP_MISSING("iconv", MustNotSkip::kNever);
    std::string ours;
    for (int b = 0; b < 256; ++b) ours += Utf8Of(page, static_cast<unsigned char>(b));
    EXPECT_EQ(ours, expected) << name;
  }
  // The loop above goes through Utf8Of; these call CodePoint directly.
  EXPECT_EQ(CodePoint(CodePage::kCp437, 0x82), U'\u00E9');  // é
  EXPECT_EQ(CodePoint(CodePage::kCp437, 0xC4), U'\u2500');  // ─
  EXPECT_EQ(CodePoint(CodePage::kLatin1, 0xC4), U'\u00C4');
  EXPECT_EQ(CodePoint(CodePage::kCp850, 0x9B), U'\u00F8');  // ø where cp437 has ¢
  EXPECT_EQ(CodePoint(CodePage::kCp852, 0x85), U'\u016F');  // ů
  EXPECT_EQ(CodePoint(CodePage::kCp865, 0x9B), U'\u00F8');  // ø
  EXPECT_EQ(CodePoint(CodePage::kCp866, 0x80), U'\u0410');  // А
}

TEST(CodePageTest, IsUtf8) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"/home/user/FORUMS.DB", true},
      {"Jos\xc3\xa9", true},                   // é
      {"\xe2\x94\x80\xf0\x9f\x98\x80", true},  // ─ and an emoji
      {"Jos\xe9", false},                      // Latin-1 é
      {"\xc3", false},                         // cut short
      {"\x80", false},                         // a stray continuation
      {"\xc0\xaf", false},                     // overlong "/"
      {"\xed\xa0\x80", false},                 // a surrogate
      {"\xf4\x90\x80\x80", false},             // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.text), c.valid) << c.text;
  // A lone lead byte comes back unchanged, so text put out byte by byte keeps its sequences whole.
  EXPECT_EQ(Utf8Of(CodePage::kUtf8, 0xC3), "\xc3");
}

TEST(CodePageTest, ByteOfUndoesCodePointForEveryByteOfEveryPage) {
  for (const CodePage page : {CodePage::kCp437, CodePage::kCp850, CodePage::kCp852,
                              CodePage::kCp865, CodePage::kCp866, CodePage::kLatin1}) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      // Holds only while no two bytes of a page share a code point, since ByteOf can return just
      // one of them.
      EXPECT_EQ(ByteOf(page, CodePoint(page, byte)), byte) << static_cast<int>(page) << " " << b;
    }
  }
  EXPECT_EQ(ByteOf(CodePage::kCp437, U'\u00F8'), std::nullopt);  // ø: cp850's, not cp437's
  EXPECT_EQ(ByteOf(CodePage::kLatin1, U'\u2500'), std::nullopt);
  EXPECT_EQ(ByteOf(CodePage::kCp866, U'\u00E9'), std::nullopt);
}

TEST(CodePageTest, NextCodePointReadsOneCharacterOrRefuses) {
  struct Case {
    std::string_view text;
    char32_t point;  // 0: refused
    std::size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xc3\xa9x", U'\u00E9', 2},
      {"\xe2\x94\x80", U'\u2500', 3},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"\xe9", 0, 0},
      {"\xc0\xaf", 0, 0},
  };
  for (const Case& c : cases) {
    // A refusal must leave this at 0, hence the length 0 of the refused cases.
    std::size_t at = 0;
    char32_t point = 0;
    EXPECT_EQ(NextCodePoint(c.text, at, point), c.point != 0) << c.text;
    EXPECT_EQ(at, c.length) << c.text;
    if (c.point != 0) {
      EXPECT_EQ(point, c.point) << c.text;
    }
  }
}

// A name that is UTF-8 is shown as it is; any other, byte by byte as
// Latin-1, which is UTF-8 whatever the bytes.
TEST(CodePageTest, AHostNameIsShownInUtf8) {
  struct Case {
    std::string_view name, shown;
  };
  // In the fifth case C3 A9 alone would be well-formed, but the E9 after it is cut short, so C3,
  // A9 and E9 become C3 83, C2 A9 and C3 A9.
  const Case cases[] = {
      {"", ""},
      {"/tmp/forums.db", "/tmp/forums.db"},
      {"caf\xc3\xa9.db", "caf\xc3\xa9.db"},
      {"caf\xe9.db", "caf\xc3\xa9.db"},
      {"\xc3\xa9\xe9", "\xc3\x83\xc2\xa9\xc3\xa9"},  // one byte amiss: all as Latin-1
      {"\x80\xff", "\xc2\x80\xc3\xbf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNameUtf8(c.name), c.shown) << c.name;
    EXPECT_TRUE(IsUtf8(HostNameUtf8(c.name))) << c.name;
  }
}

}  // namespace
}  // namespace vintrell
