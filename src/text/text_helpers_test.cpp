/*
 * Checks the text helpers against literal results: tables where one call has many cases, sweeps
 * over widths or byte values where a boundary matters. T and S turn literals into LongText and
 * results back into std::string, so the comparisons are between plain strings.
 */
#include "text/text_helpers.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

LongText T(std::string_view s) { return LongText(s); }
std::string S(const LongText& t) { return std::string(t.view()); }

TEST(TrimTextTest, Modes) {
  struct Case {
    std::string_view input;
    char fill;
    char mode;
    std::string_view expected;
  };
  // The blank inside "a b" tells B from A: only A takes it. Likewise 0012300 keeps its trailing
  // zeros under L.
  const Case cases[] = {
      {"  a b  ", ' ', 'L', "a b  "},   {"  a b  ", ' ', 'T', "  a b"},
      {"  a b  ", ' ', 'B', "a b"},     {"  a b  ", ' ', 'A', "ab"},
      {"  a b  ", ' ', 'b', "a b"},      // small letters act as capitals
      {"  a b  ", ' ', 'X', "  a b  "},  // unknown mode: unchanged
      {"0012300", '0', 'L', "12300"},    // any fill character
      {"0012300", '0', 'A', "123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(TrimText(T(c.input), c.fill, c.mode)), c.expected)
        << "'" << c.input << "' mode " << c.mode;
  }
  // Empty and all-fill texts are where the searches find nothing; each of the four modes must then
  // give the empty text.
  for (const char mode : {'L', 'T', 'B', 'A'}) {
    EXPECT_EQ(S(TrimText(T(""), ' ', mode)), "") << mode;
    EXPECT_EQ(S(TrimText(T("    "), ' ', mode)), "") << mode;
  }
}

TEST(PadTextTest, FillsOrCutsToExactlyTheWidth) {
  EXPECT_EQ(S(PadText(T("abc"), '.', 5)), "abc..");
  EXPECT_EQ(S(PadText(T("abcdef"), '.', 4)), "abcd");
  EXPECT_EQ(S(PadText(T("abc"), '.', 0)), "");
  EXPECT_EQ(S(PadText(T("abc"), '.', -3)), "");
  // 1000 acts as 255, so 252 dots follow the 3 characters.
  EXPECT_EQ(PadText(T("abc"), '.', 1000).size(), 255u);
}

TEST(FitTextTest, MarksACutAndKeepsLeadingBlanks) {
  const std::string marker(1, kCutMarker);
  struct Case {
    std::string_view input;
    int width;
    std::string expected;
  };
  // "   abc" in 4 keeps its 3 blanks and has no column left for a letter, as the marker takes the
  // last one.
  const Case cases[] = {
      {"abcdefghijk", 10, "abcdefghi" + marker},
      {"abcdefghij", 10, "abcdefghij"},
      {"abc   ", 10, "abc       "},
      {"   abc", 4, "   " + marker},
      {"abcdefghij   ", 10, "abcdefghij"},  // too long only by trailing blanks
      {"", 3, "   "},
      {"ab", 1, marker},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(FitText(T(c.input), static_cast<std::uint8_t>(c.width))), c.expected)
        << "'" << c.input << "' in " << c.width;
  }
}

TEST(FitTextTest, WidthZeroWritesNothingAtAll) {
  EXPECT_EQ(S(FitText(T("abc"), 0)), "");
  EXPECT_EQ(S(FitText(T(""), 0)), "");
  // Guard bytes on both sides of the place written to stay as they were.
  for (const std::string_view input : {"", "x", "abc", "abc   "}) {
    // Writing starts in the middle, at buffer + 4, so a marker put at width - 1 would hit the last
    // < and one put at 0 the first >.
    char buffer[8] = {'<', '<', '<', '<', '>', '>', '>', '>'};
    EXPECT_EQ(FitTextTo(buffer + 4, input, 0), buffer + 4) << input;
    EXPECT_EQ(std::string(buffer, 8), "<<<<>>>>") << input;
  }
}

TEST(FitTextTest, WidthSweepAlwaysGivesTheWidth) {
  const LongText input("  0123456789  ");
  for (int width = 1; width <= 20; ++width) {
    const LongText fitted = FitText(input, static_cast<std::uint8_t>(width));
    ASSERT_EQ(fitted.size(), static_cast<std::size_t>(width)) << width;
    // Trailing blanks go first, 14 characters to 12: widths 1 to 11 cut, 12 fits exactly and 13 to
    // 20 end in a filled blank.
    const bool cut = width < 12;  // 12 characters once the trailing blanks go
    EXPECT_EQ(fitted[fitted.size() - 1] == kCutMarker, cut) << width;
  }
}

TEST(LowerTextTest, FoldsOnlyTheCapitalsAToZ) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char expected = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : c;
    EXPECT_EQ(LowerChar(c), expected) << b;
  }
  EXPECT_EQ(S(LowerText(T("GO Word \x8e"))), "go word \x8e");
}

TEST(ReplaceCharTest, ReplacesEveryOneAndKeepsTheLength) {
  EXPECT_EQ(S(ReplaceChar(T(" 7/ 4"), ' ', '0')), "07/04");
}

TEST(YesNoTextTest, KeepsTheBlankOfNo) {
  EXPECT_EQ(YesNoText(0).view(), "No ");
  // A flag is set when it is not 0, so 2 and 255 read as Yes like 1.
  for (const int flag : {1, 2, 255}) {
    EXPECT_EQ(YesNoText(static_cast<std::uint8_t>(flag)).view(), "Yes") << flag;
  }
}

}  // namespace
}  // namespace vintrell
