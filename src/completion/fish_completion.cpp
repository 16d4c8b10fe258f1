// fish: one `complete` line per option; files are fish's default for the
// other words.
#include <string>

#include "completion/completion_scripts.h"
#include "completion/joined_words.h"

namespace vintrell {
namespace {

// One whole line with its newline. The condition goes between single quotes, so it must not hold
// one; an empty one leaves out -n, and the option is then offered everywhere.
std::string Line(std::string_view program, const OptionSpelling& option,
                 std::string_view condition) {
  std::string line = "complete -c " + std::string(program);
  if (!condition.empty()) line += " -n '" + std::string(condition) + "'";
  if (option.short_name != 0) line += " -s " + std::string(1, option.short_name);
  line += " -l " + std::string(option.long_name);
  switch (option.value) {
    case OptionValue::kNone:
      break;
    case OptionValue::kFree:
      // -x means that a value is required and that files are not offered for it.
      line += " -x";
      break;
    case OptionValue::kFile:
      // -r requires a value and -F offers files for it, even where another line's -f has turned
      // them off.
      line += " -r -F";
      break;
    case OptionValue::kChoice: {
      line += " -x -a '" + JoinedWords(option.choices) + "'";
      break;
    }
  }
  return line + "\n";
}

}  // namespace

std::string FishCompletionName(const CommandSpelling& command) {
  return std::string(command.program) + ".fish";
}

std::string FishCompletion(const CommandSpelling& command) {
  std::string script =
      "# fish completion for " + std::string(command.program) + ", written from its option table\n";
  for (const OptionSpelling& option : command.options) script += Line(command.program, option, "");
  for (const OptionSpelling& option : command.alone) {
    script += Line(command.program, option, "__fish_is_first_token");
  }
  // -f turns file names off wherever the condition holds, so the first word still completes as a
  // file and later ones only from the list.
  if (!command.words.empty()) {
    // After the FILE, which comes first.
    script += "complete -c " + std::string(command.program) +
              " -n 'not __fish_is_first_token' -f -a '" + JoinedWords(command.words) + "'\n";
  }
  return script;
}

}  // namespace vintrell
