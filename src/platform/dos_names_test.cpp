/*
 * Checks the DOS name rules against fixed tables and short entry lists, with no file system
 * involved. Pattern matching, device names and path normalising each run through a table of inputs
 * and expected results, while the choice of an entry goes through a helper that offers a list in a
 * set order. The tests share no state, so they can run in any order.
 */
#include "platform/dos_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(DosNamesTest, PatternsMatchFolded) {
  struct Case {
    std::string_view pattern, name;
    bool match;
  };
  // A pattern must cover the whole name. "*" may stand for nothing but "?" needs a character, so
  // "*" matches an empty name and "?" does not. In "aXbYbZ" nothing is left for the final "c",
  // however the two stars divide the rest.
  const Case cases[] = {
      {"*.db", "FORUMS.DB", true},
      {"?.DB", "a.db", true},
      {"b*", "B.DB", true},
      {"*x*", "c.txt", true},
      {"*.dbx", "a.db", false},
      {"??.db", "a.db", false},
      {"*", "anything", true},
      {"forums.db", "Forums.DB", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"", "", true},
      {"*", "", true},
      {"?", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFolded(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
  // Only A to Z fold: other bytes must be equal.
  EXPECT_FALSE(MatchesFolded("\x82", "\x90"));
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("forums.db"));
}

std::string Choose(std::string_view component, bool wildcards,
                   const std::vector<std::string>& entries) {
  // EntryChoice keeps only a view of the component, so its characters must outlive the choice.
  EntryChoice choice(component, wildcards);
  for (const std::string& entry : entries) choice.Offer(entry);
  // chosen() may be called only after a match, so a miss gets a marker that no list here contains.
  return choice.found() ? choice.chosen() : "(none)";
}

TEST(DosNamesTest, AnExactEntryWinsElseTheFirstFoldedInByteOrder) {
  const std::vector<std::string> entries = {".",         "..",        "forums.db",
                                            "Forums.db", "FORUMS.DB", "other"};
  EXPECT_EQ(Choose("Forums.db", false, entries), "Forums.db");
  EXPECT_EQ(Choose("forums.DB", false, entries), "FORUMS.DB");
  EXPECT_EQ(Choose("FORUMS.db", false, {"forums.db", "Forums.db"}), "Forums.db");
  EXPECT_EQ(Choose("missing", false, entries), "(none)");
  // Whatever order the entries come in.
  EXPECT_EQ(Choose("forums.DB", false, {"other", "Forums.db", "FORUMS.DB"}), "FORUMS.DB");
  // The exact entry comes between two folded matches: it must replace the earlier one and not give
  // way to the later.
  EXPECT_EQ(Choose("forums.db", false, {"FORUMS.DB", "forums.db", "Forums.db"}), "forums.db");
  // "." and ".." are never chosen, not even by a pattern.
  EXPECT_EQ(Choose("*", true, {".", "..", "b", "a"}), "a");
  EXPECT_EQ(Choose(".", false, {".", ".."}), "(none)");
  // Without wildcards a "*" is a character like any other.
  EXPECT_EQ(Choose("*.db", false, {"a.db"}), "(none)");
  // "B" (0x42) sorts before "c" (0x63), so the later entry replaces the first match.
  EXPECT_EQ(Choose("*.db", true, {"c.db", "B.DB", "a.txt"}), "B.DB");
}

TEST(DosNamesTest, ReservedDeviceNamesAreKnownWhateverTheirExtension) {
  struct Case {
    std::string_view name;
    bool reserved;
  };
  const Case cases[] = {
      // Reserved, whatever the extension, case or folder.
      {"aux", true},
      {"AUX.DB", true},
      {"aux .db", true},
      {"Con", true},
      {"nul.txt.db", true},
      {"prn:", true},
      {"com1.db", true},
      {"LPT9", true},
      {"com0", true},
      {"COM\xC2\xB9.db", true},
      {"c:\\oz\\aux.db", true},
      {"d/nul", true},
      // Files: a longer stem, another number, a device name only in a folder.
      {"auxiliary.db", false},
      {"com10", false},
      {"com", false},
      {"lpt", false},
      {"comx", false},
      {"xaux", false},
      {"forums.db", false},
      {"aux\\forums.db", false},
      {"", false},
      {".aux", false},
      {"COM\xC2\xB4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved) << c.name;
}

TEST(DosNamesTest, PathsNormaliseLexically) {
  struct Case {
    std::string_view path, expected;
  };
  // In "a/../../y" the first ".." takes away "a" and the second has nothing left to take, so it
  // stays: "../y". Under a root it is dropped instead.
  const Case cases[] = {
      {"/a/b/../c//d/./e", "/a/c/d/e"},
      {"/..", "/"},
      {"/", "/"},
      {"/a/b/", "/a/b"},
      {"/a/./../../b", "/b"},
      {"//x", "/x"},
      {"", "."},
      {"x.db", "x.db"},
      {"../x.db", "../x.db"},
      {"../../a/./b/../x.db", "../../a/x.db"},
      {"a/../../y", "../y"},
      {"a/..", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.path), c.expected) << c.path;
  // With this separator "c:" is a plain first component, and ".." removes only "oz".
  EXPECT_EQ(NormalizePath("c:\\oz\\..\\x\\.\\f.db", '\\'), "c:\\x\\f.db");
  EXPECT_EQ(PathComponents("//a//b/", '/'), (std::vector<std::string_view>{"a", "b"}));
}

}  // namespace
}  // namespace vintrell
