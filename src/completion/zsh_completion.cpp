// zsh: an autoloaded function file (#compdef) that hands the options to
// _arguments.
#include <string>

#include "completion/completion_scripts.h"
#include "completion/joined_words.h"

namespace vintrell {
namespace {

// One option as zsh's _arguments takes it: '{-f+,--format=}:format:(jsonl json ...)'.
std::string ArgumentLine(const OptionSpelling& option, std::string_view exclusive) {
  // The forms stay outside the quotes because zsh must expand the braces:
  // {-f+,--format=}':format:(jsonl json)' becomes two arguments, one per spelling, each with the
  // same quoted action. "+" and "=" let the value follow in the same word or the next; a flag gets
  // neither.
  const std::string long_form = "--" + std::string(option.long_name);
  const bool value = option.value != OptionValue::kNone;
  std::string forms;
  if (option.short_name != 0) {
    forms = "{-" + std::string(1, option.short_name) + (value ? "+" : "") + "," + long_form +
            (value ? "=" : "") + "}";
  } else {
    forms = long_form + (value ? "=" : "");
  }
  std::string action;
  switch (option.value) {
    case OptionValue::kNone:
      break;
    case OptionValue::kFree:
      // The blank as action shows the option's name as a hint and completes nothing.
      action = ":" + std::string(option.long_name) + ": ";
      break;
    case OptionValue::kFile:
      action = ":" + std::string(option.long_name) + ":_files";
      break;
    case OptionValue::kChoice: {
      action = ":" + std::string(option.long_name) + ":(" + JoinedWords(option.choices) + ")";
      break;
    }
  }
  // Quoted, since the shell would otherwise act on the parentheses, the blank and the star in "(-
  // *)".
  const std::string excluded = exclusive.empty() ? "" : "'" + std::string(exclusive) + "'";
  return "  " + excluded + forms + (action.empty() ? "" : "'" + action + "'");
}

}  // namespace

std::string ZshCompletionName(const CommandSpelling& command) {
  // The dashes stay, unlike in bash's function name.
  return "_" + std::string(command.program);
}

std::string ZshCompletion(const CommandSpelling& command) {
  // "#compdef" has to open the file, or zsh's completion setup does not bind it. -s allows joined
  // one-letter options, and -S ends the options at "--".
  std::string script = "#compdef " + std::string(command.program) + "\n# zsh completion for " +
                       std::string(command.program) +
                       ", written from its option table\n_arguments -s -S";
  // Each entry first continues the line before it, so the last one written ends the command
  // without a backslash.
  for (const OptionSpelling& option : command.options) {
    script += " \\\n" + ArgumentLine(option, "");
  }
  // Alone on the command line: nothing else goes with them.
  for (const OptionSpelling& option : command.alone) {
    script += " \\\n" + ArgumentLine(option, "(- *)");
  }
  if (command.words.empty()) {
    script += " \\\n  '*:file:_files'\n";
  } else {
    // The first operand is a file; each later one comes from the words.
    script += " \\\n  '1:file:_files' \\\n  '*:word:(" + JoinedWords(command.words) + ")'\n";
  }
  return script;
}

}  // namespace vintrell
