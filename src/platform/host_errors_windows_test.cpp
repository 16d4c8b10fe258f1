// The system's words for the errors the DOS table has no row for.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/host_errors.h"

namespace vintrell {
namespace {

TEST(WindowsHostErrorsTest, CommonErrorsHaveTheSystemsTextOnOneLine) {
  // A file another program holds without sharing, a locked region, a name
  // the system refuses, a name too long.
  std::set<std::string> texts;
  for (const int code : {32, 33, 123, 206}) {
    const std::string text = HostErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code << ": " << text;
    EXPECT_NE(text.back(), '.') << code << ": " << text;
    EXPECT_NE(text.back(), ' ') << code << ": " << text;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 4u);
  // No text for what is no error number.
  EXPECT_EQ(HostErrorText(0), "");
  EXPECT_EQ(HostErrorText(-1), "");
}

}  // namespace
}  // namespace vintrell
