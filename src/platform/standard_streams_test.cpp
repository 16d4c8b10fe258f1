/*
 * Checks that ReadCommandLine drops the program's name and returns the other parameters unchanged,
 * in order, both as texts and as host names.
 */
#include "platform/standard_streams.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ReadCommandLineTest, EverythingAfterTheProgramNameWithItsHostName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads the wide command line, not argv "
                  "(host_files_windows_test.cpp checks it)";
#endif
  char program[] = "vintrell";
  char first[] = "forums.db";
  char second[] = "con";
  char* argv[] = {program, first, second, nullptr};
  // The texts may view these local arrays, so they have to outlive the result.
  const CommandLine three = ReadCommandLine(3, argv);
  EXPECT_EQ(three.texts, (std::vector<std::string_view>{"forums.db", "con"}));
  EXPECT_EQ(three.host_names, (std::vector<std::string>{"forums.db", "con"}));
  EXPECT_TRUE(ReadCommandLine(1, argv).texts.empty());
  // A host may start a program with no arguments at all, not even its name.
  char* empty[] = {nullptr};
  // With a count of 0, the range from argv + 1 to argv + argc would run backwards; the early
  // return prevents that.
  const CommandLine none = ReadCommandLine(0, empty);
  EXPECT_TRUE(none.texts.empty());
  EXPECT_TRUE(none.host_names.empty());
}

}  // namespace
}  // namespace vintrell
