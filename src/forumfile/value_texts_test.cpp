/*
 * Runs all 256 codes through the three wrappers and compares the padded texts, blanks included,
 * with tables written out here rather than taken from ValueTable.
 */
#include "forumfile/value_texts.h"

#include <string_view>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ValueTextsTest, EveryCodeHasItsTextAndEveryOtherTheLastRow) {
  const std::string_view prompt[] = {"Never  ", "Always ", "Ask    "};
  const std::string_view pass[] = {"Never   ", "Always  ", "AfterQS "};
  const std::string_view purge[] = {"Always   ", "Never    ", "Sessions ", "Days     ",
                                    "Manual   "};
  // An int counter can reach 256 and end the loop; a std::uint8_t would wrap from 255 to 0.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(PromptModeText(c).view(), code < 3 ? prompt[code] : "Unknwn ") << code;
    EXPECT_EQ(PassModeText(c).view(), code < 3 ? pass[code] : "Unknown ") << code;
    EXPECT_EQ(PurgeModeText(c).view(), code < 5 ? purge[code] : "Unknown  ") << code;
  }
}

}  // namespace
}  // namespace vintrell
