// The words of a list, one blank between each: how all three shells take a
// list of choices.
#ifndef VINTRELL_COMPLETION_JOINED_WORDS_H_
#define VINTRELL_COMPLETION_JOINED_WORDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace vintrell {

inline std::string JoinedWords(const std::vector<std::string_view>& words) {
  std::string joined;
  for (const std::string_view word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

}  // namespace vintrell

#endif  // VINTRELL_COMPLETION_JOINED_WORDS_H_
