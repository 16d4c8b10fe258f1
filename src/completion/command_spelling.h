// How a program's command line is spelt, as the shell completions offer it:
// each program's option table gives this, and the completion scripts are
// written from it at build time, so that they never restate the tables.
#ifndef VINTRELL_COMPLETION_COMMAND_SPELLING_H_
#define VINTRELL_COMPLETION_COMMAND_SPELLING_H_

#include <string_view>
#include <vector>

namespace vintrell {

// What follows an option.
enum class OptionValue {
  kNone,    // a flag
  kFree,    // anything: a list, a name, a number
  kFile,    // a file's name
  kChoice,  // one of `choices`
};

struct OptionSpelling {
  std::string_view long_name;  // without the leading --
  char short_name = 0;         // 0: none
  OptionValue value = OptionValue::kNone;
  std::vector<std::string_view> choices = {};
};

struct CommandSpelling {
  std::string_view program;
  std::vector<OptionSpelling> options;
  // Words taken anywhere beside the files, as typed (the lister's "con").
  std::vector<std::string_view> words = {};
  // Options taken only alone on the command line.
  std::vector<OptionSpelling> alone = {};
};

}  // namespace vintrell

#endif  // VINTRELL_COMPLETION_COMMAND_SPELLING_H_
