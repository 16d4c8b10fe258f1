#include "text/text.h"

#include <string>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(TextTest, StoringALongerTextKeepsItsFirstCharacters) {
  EXPECT_EQ(Text<3>("abcdef").view(), "abc");
  EXPECT_EQ(LongText(std::string(300, 'x')).size(), 255u);

  Text<4> text("ab");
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
  for (int b = 0; b < 255; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(LongText(all).view(), all);
}

}  // namespace
}  // namespace vintrell
