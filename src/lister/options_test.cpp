#include "lister/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vintrell {
namespace {

TEST(ReadOptionsTest, EachParameterOnItsOwn) {
  struct Case {
    std::vector<std::string_view> parameters;
    bool condensed, filtering;
    std::string list;
  };
  const Case cases[] = {
      {{"forums.db"}, false, false, ""},
      {{"forums.db", "con"}, true, false, ""},
      {{"forums.db", "CON"}, true, false, ""},
      {{"forums.db", "Condensed"}, true, false, ""},
      {{"forums.db", "cons"}, true, false, ""},
      {{"forums.db", "co"}, false, false, ""},
      {{"confrm.db"}, true, false, ""},  // the path takes part too
      {{"forums.db", "for=ibmcom,dbase"}, false, true, "ibmcom,dbase"},
      {{"forums.db", "FORUM=IbmCom,DBase"}, false, true, "ibmcom,dbase"},
      {{"forums.db", "foru=ibmcom"}, false, false, ""},
      {{"forums.db", "for="}, false, true, ""},
      {{"forums.db", "for=", "con"}, true, true, ""},
      {{"forums.db", "for=b", "forum=a"}, false, true, "a"},  // forum= wins
      {{"forums.db", "for=b", "for=c"}, false, true, "b"},
      {{"forums.db", "for=ibm com"}, false, true, "ibm"},  // a quoted blank ends the list
      {{"forums.db", "for=x con"}, false, true, "x"},      // ...and starts no option
      {{"forums.db", "for=\xC4X"}, false, true, "\xC4x"},  // only A to Z fold
  };
  for (const Case& c : cases) {
    const ListerOptions options = ReadOptions(c.parameters);
    std::string shown;
    for (const auto p : c.parameters) shown += std::string(p) + " ";
    EXPECT_EQ(options.condensed, c.condensed) << shown;
    EXPECT_EQ(options.filtering, c.filtering) << shown;
    EXPECT_EQ(options.forum_list, c.list) << shown;
  }
}

TEST(ForumListProblemTest, WhatTheListerStopsWith) {
  struct Case {
    std::string parameter;
    std::string_view problem;
  };
  const Case cases[] = {
      {"con", ""},
      {"for=ibmcom", ""},
      {"for=", "no forum names found"},
      {"for=" + std::string(255, 'a'), ""},
      {"for=" + std::string(256, 'a'), "forum list too long"},
  };
  for (const Case& c : cases) {
    const std::string_view parameters[] = {c.parameter};
    EXPECT_EQ(ForumListProblem(ReadOptions(parameters)), c.problem) << c.parameter.size();
  }
}

TEST(ReadUnixRequestTest, OnlyAsTheOneParameter) {
  struct Case {
    std::vector<std::string_view> parameters;
    UnixRequest request;
  };
  const Case cases[] = {
      {{"--help"}, UnixRequest::kHelp},
      {{"-h"}, UnixRequest::kHelp},
      {{"--version"}, UnixRequest::kVersion},
      {{}, UnixRequest::kNone},                      // the usage text, as on DOS
      {{"forums.db", "--help"}, UnixRequest::kNone},  // with a file it is a parameter
      {{"--help", "con"}, UnixRequest::kNone},        // ...and first it is the file's path
      {{"--version", "--help"}, UnixRequest::kNone},
      {{"--HELP"}, UnixRequest::kNone},  // Unix options keep their case
      {{"-H"}, UnixRequest::kNone},
      {{"--help="}, UnixRequest::kNone},
      {{"--vers"}, UnixRequest::kNone},  // no abbreviations
      {{"-v"}, UnixRequest::kNone},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto p : c.parameters) shown += std::string(p) + " ";
    EXPECT_EQ(ReadUnixRequest(c.parameters), c.request) << shown;
  }
}

}  // namespace
}  // namespace vintrell
