// The shell completion scripts of a program, written from its spelling
// (command_spelling.h): bash's (a function for `complete -F`), zsh's (an
// `_arguments` call) and fish's (one `complete` a line).
#ifndef VINTRELL_COMPLETION_COMPLETION_SCRIPTS_H_
#define VINTRELL_COMPLETION_COMPLETION_SCRIPTS_H_

#include <string>

#include "completion/command_spelling.h"

namespace vintrell {

std::string BashCompletion(const CommandSpelling& command);
std::string ZshCompletion(const CommandSpelling& command);
std::string FishCompletion(const CommandSpelling& command);

// The names the scripts are installed under, each in its shell's folder.
std::string BashCompletionName(const CommandSpelling& command);
std::string ZshCompletionName(const CommandSpelling& command);
std::string FishCompletionName(const CommandSpelling& command);

}  // namespace vintrell

#endif  // VINTRELL_COMPLETION_COMPLETION_SCRIPTS_H_
