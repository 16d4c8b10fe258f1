#include "platform/standard_streams.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(CommandLineParametersTest, EverythingAfterTheProgramName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads the wide command line, not argv "
                  "(host_files_windows_test.cpp checks it)";
#endif
  char program[] = "vintrell";
  char first[] = "forums.db";
  char second[] = "con";
  char* argv[] = {program, first, second, nullptr};
  EXPECT_EQ(CommandLineParameters(3, argv), (std::vector<std::string_view>{"forums.db", "con"}));
  EXPECT_EQ(CommandLineParameters(1, argv), std::vector<std::string_view>{});
  // A host may start a program with no arguments at all, not even its name.
  char* empty[] = {nullptr};
  EXPECT_EQ(CommandLineParameters(0, empty), std::vector<std::string_view>{});
}

}  // namespace
}  // namespace vintrell
