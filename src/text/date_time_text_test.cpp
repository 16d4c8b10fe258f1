/*
 * Pins the zero-filled forms: the blanks of right-aligned numbers become zeros, and 12/31/10000,
 * one character too long, is cut to 12/31/1000.
 */
#include "text/date_time_text.h"

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(DateTimeTextTest, ZeroFilledForms) {
  EXPECT_EQ(DateText({.year = 1995, .month = 7, .day = 4}).view(), "07/04/1995");
  EXPECT_EQ(DateText({}).view(), "00/00/0000");
  EXPECT_EQ(DateText({.year = 10000, .month = 12, .day = 31}).view(), "12/31/1000");
  EXPECT_EQ(TimeText({}).view(), "00:00:00");
  EXPECT_EQ(TimeText({.hour = 23, .minute = 59, .second = 58}).view(), "23:59:58");
}

}  // namespace
}  // namespace vintrell
