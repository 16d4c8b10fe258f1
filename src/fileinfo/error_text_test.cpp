/*
 * Compares ErrorText with literal texts for codes with and without a table row, then sweeps a
 * range of codes to check that InErrorTable agrees with it and that the number of rows stays at
 * 50.
 */
#include "fileinfo/error_text.h"

#include <string_view>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ErrorTextTest, TableRowsAndBuiltTexts) {
  struct Case {
    int code;
    std::string_view text;
  };
  const Case cases[] = {
      {0, "No error"},
      {2, "File not found"},
      {5, "Access denied"},
      {101, "Disk write error"},
      {162, "File in use by another"},
      {218, "Improper NIL pointer passed as a parameter"},
      {254, "TOPAZ internal error occured"},
      {7, "Undefined error code   7"},
      {300, "Undefined error code 300"},
      {-1, "Undefined error code  -1"},
      {203, "Undefined error code 203"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code).view(), c.text) << c.code;
  int rows = 0;
  for (int code = -5; code < 300; ++code) {
    // The fallback prefix is 21 characters long; a shorter text such as "No error" is compared
    // whole and differs.
    const bool row = ErrorText(code).view().substr(0, 21) != "Undefined error code ";
    EXPECT_EQ(InErrorTable(code), row) << code;
    if (row) ++rows;
  }
  EXPECT_EQ(rows, 50);
}

}  // namespace
}  // namespace vintrell
