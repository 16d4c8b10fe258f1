// bash: one function per program, bound with `complete -F`. It reads
// COMP_WORDS as bash splits them, "=" a word of its own, and needs nothing
// from the bash-completion package.
#include <string>

#include "completion/completion_scripts.h"
#include "completion/joined_words.h"

namespace vintrell {
namespace {

// "-f|--format", as a case pattern.
std::string Pattern(const OptionSpelling& option) {
  // With no short name the pattern is the long form alone, "--forum". The braces build a string of
  // exactly three characters, so 'f' gives "-f|" before "--format".
  std::string pattern;
  if (option.short_name != 0) pattern = std::string{'-', option.short_name, '|'};
  return pattern + "--" + std::string(option.long_name);
}

// "--format -f --forum ...": every spelling of the options.
std::string Spellings(const std::vector<OptionSpelling>& options) {
  // An empty list gives an empty string, which BashCompletion tests to leave a whole block out.
  std::string words;
  for (const OptionSpelling& option : options) {
    words += (words.empty() ? "--" : " --") + std::string(option.long_name);
    if (option.short_name != 0) words += std::string{' ', '-', option.short_name};
  }
  return words;
}

// Each dash becomes an underscore: "vintrell-export" gives "_vintrell_export". The `complete` line
// still names the program as typed.
std::string FunctionName(const CommandSpelling& command) {
  std::string name = "_" + std::string(command.program);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace

std::string BashCompletionName(const CommandSpelling& command) {
  return std::string(command.program);
}

std::string BashCompletion(const CommandSpelling& command) {
  const std::string function = FunctionName(command);
  const std::string options = Spellings(command.options);
  const std::string alone = Spellings(command.alone);
  // The blocks appended below return once they apply, so their order is their precedence: option
  // values, options taken alone, then words or options, then files. For "--format=js" bash passes
  // "--format", "=", "js": cur is "js" and prev is moved back from "=" to "--format". With the
  // cursor right after the "=", cur is emptied so that every choice matches.
  std::string script = "# bash completion for " + std::string(command.program) +
                       ", written from its option table\n" + function +
                       "() {\n"
                       "  local cur=${COMP_WORDS[COMP_CWORD]} prev= i\n"
                       "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                       "  # --name=VALUE: bash makes the = a word of its own.\n"
                       "  if [[ $cur == = ]]; then\n"
                       "    cur=\n"
                       "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
                       "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
                       "  fi\n"
                       "  COMPREPLY=()\n";
  // Values after the options that take one.
  std::string values;
  // Flags add no arm, so the word after a flag is completed like any other.
  for (const OptionSpelling& option : command.options) {
    switch (option.value) {
      case OptionValue::kNone:
        break;
      case OptionValue::kFree:
        // Returns with COMPREPLY empty, so that file names are not offered for a free value.
        values += "    " + Pattern(option) + ") return ;;\n";
        break;
      case OptionValue::kFile:
        // mapfile takes one candidate per line, which keeps a file name with blanks whole.
        values += "    " + Pattern(option) +
                  ")\n      compopt -o filenames 2>/dev/null\n"
                  "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n      return ;;\n";
        break;
      case OptionValue::kChoice:
        // The choices stand inside single quotes and compgen splits them at blanks, so a choice
        // can hold neither.
        values += "    " + Pattern(option) + ")\n      mapfile -t COMPREPLY < <(compgen -W '" +
                  JoinedWords(option.choices) + "' -- \"$cur\")\n      return ;;\n";
        break;
    }
  }
  if (!values.empty()) script += "  case $prev in\n" + values + "  esac\n";
  if (!alone.empty()) {
    script +=
        "  if ((COMP_CWORD == 1)) && [[ $cur == -* ]]; then\n"
        "    mapfile -t COMPREPLY < <(compgen -W '" +
        alone + "' -- \"$cur\")\n    return\n  fi\n";
  }
  // Words win over options: a program that has both gets only the words from the second word on. A
  // first match ending in "=" suppresses the blank after it, so that its value can follow. Without
  // words, the loop looks for a "--" before the cursor: with COMP_CWORD 3 and "--" at 1, i stops
  // at 1, differs from 3, and "-x" is completed as a file name.
  if (!command.words.empty()) {
    // The FILE first, then the words.
    script +=
        "  if ((COMP_CWORD > 1)); then\n"
        "    mapfile -t COMPREPLY < <(compgen -W '" +
        JoinedWords(command.words) +
        "' -- \"$cur\")\n"
        "    if [[ ${COMPREPLY[0]-} == *= ]]; then compopt -o nospace 2>/dev/null; fi\n"
        "    return\n  fi\n";
  } else if (!options.empty()) {
    // Options until a "--".
    script +=
        "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "    [[ ${COMP_WORDS[i]} == -- ]] && break\n"
        "  done\n"
        "  if ((i == COMP_CWORD)) && [[ $cur == -* ]]; then\n"
        "    mapfile -t COMPREPLY < <(compgen -W '" +
        options + "' -- \"$cur\")\n    return\n  fi\n";
  }
  // Reached when no block above returned.
  script +=
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "}\n"
      "complete -F " +
      function + " " + std::string(command.program) + "\n";
  return script;
}

}  // namespace vintrell
