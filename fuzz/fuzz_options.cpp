// The option reading over arbitrary parameter lists (NUL separates them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lister/options.h"

// Splits the input into parameters for ReadOptions, then aborts if a forum list exists without
// filtering or holds a space or capital letter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parameters;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    // Without a NUL this takes the whole rest. "a\0b" gives two parameters, "a\0" only one.
    parameters.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const ListerOptions options = ReadOptions(parameters);
  if (!options.filtering && !options.forum_list.empty()) std::abort();
  for (const char c : options.forum_list) {
    if (c == ' ' || (c >= 'A' && c <= 'Z')) std::abort();
  }
  return 0;
}
