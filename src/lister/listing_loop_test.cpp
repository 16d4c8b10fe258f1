/*
 * Checks the forum filter by itself, with a hand-filled state and no record block.
 */
#include "lister/listing_loop.h"

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ForumSelectedTest, SubstringOfTheLowerCasedGoWord) {
  ListerState state;
  state.Filtering = true;
  state.ForumList = LongText("ibmcom,dbase");
  struct Case {
    std::string_view go_word;
    bool selected;
  };
  // The list is searched as one string, so "m,d" matches across the comma, while a word longer
  // than the list cannot match.
  const Case cases[] = {{"IBMCOM", true},  {"ibm", true},  {"COM", true},
                        {"DBASE", true},   {"BASE", true}, {"m,d", true},
                        {"PASCAL", false}, {"", false},    {"ibmcom,dbase,", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ForumSelected(state, c.go_word), c.selected) << c.go_word;
  }
  // With filtering off, even an empty GO word is selected.
  state.Filtering = false;
  state.ForumList = LongText();
  EXPECT_TRUE(ForumSelected(state, ""));
  EXPECT_TRUE(ForumSelected(state, "anything"));
}

}  // namespace
}  // namespace vintrell
