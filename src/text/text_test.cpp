/*
 * Checks that fixed-size text keeps what fits and drops the rest, that narrowing has to be asked
 * for by name, and that CopyChars writes its characters and not one byte more.
 */
#include "text/text.h"

#include <string>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(TextTest, StoringALongerTextKeepsItsFirstCharacters) {
  EXPECT_EQ(Text<3>("abcdef").view(), "abc");
  EXPECT_EQ(LongText(std::string(300, 'x')).size(), 255u);

  Text<4> text("ab");
  // Room for two more: "cd" goes in, and the full text then ignores 'g'.
  text.Append("cdef");
  text.Append('g');
  EXPECT_EQ(text.view(), "abcd");
}

TEST(TextTest, NarrowingCutsOnlyThroughCutText) {
  const Text<10> short_text("0123456789");
  const LongText widened = short_text;  // implicit: nothing can be lost
  EXPECT_EQ(widened.view(), "0123456789");
  EXPECT_EQ((CutText<4>(widened).view()), "0123");
  static_assert(!std::is_convertible_v<LongText, Text<10>>);
}

TEST(TextTest, HoldsEveryByteValueIncludingNul) {
  std::string all;
  // The 255 values from 0 to 254 fill a LongText exactly.
  for (int b = 0; b < 255; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(LongText(all).view(), all);
}

TEST(CopyCharsTest, CopiesEveryLengthExactlyAndNothingMore) {
  std::string source;
  for (int i = 0; i < 300; ++i) source.push_back(static_cast<char>('A' + i % 53));
  for (std::size_t length = 0; length <= source.size(); ++length) {
    // Sixteen '#' on either side show a stray write before or after the copy.
    std::string target(length + 32, '#');
    char* const end = CopyChars(target.data() + 16, std::string_view(source).substr(0, length));
    ASSERT_EQ(end, target.data() + 16 + length) << length;
    EXPECT_EQ(target, std::string(16, '#') + source.substr(0, length) + std::string(16, '#'))
        << length;
  }
}

}  // namespace
}  // namespace vintrell
