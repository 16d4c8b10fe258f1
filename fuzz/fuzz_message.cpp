// Message expansion and line splitting of arbitrary text and error codes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fileinfo/messages.h"
#include "tests/string_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  if (size < 2) return 0;
  // The low byte comes first: 05 00 gives code 5, FF FF gives -1.
  CheckIo(static_cast<std::int16_t>(data[0] | (data[1] << 8)));
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const LongText message(text);
  // Without the min, substr would throw on text shorter than 255 bytes. 300 bytes leave 45 here,
  // 100 leave none.
  const std::string_view outside = text.substr(std::min<std::size_t>(text.size(), 255));

  const LongText expanded = ExpandMessage(message);
  // Shrinking is let pass only where the message holds a marker.
  if (expanded.size() < message.size() &&
      message.view().find_first_of("#$") == std::string_view::npos) {
    std::abort();  // without markers nothing changes
  }
  StringSink sink;
  Output out(sink, ExitWithCode);
  WriteMessageLines(out, message, outside);
  out.Finish();
  const auto separators = std::count(message.view().begin(), message.view().end(), ';');
  // Each line ends in two bytes at least, even an empty one: two separators make three lines, so 6
  // bytes or more.
  if (sink.text.size() < static_cast<std::size_t>(separators + 1) * 2) std::abort();
  return 0;
}
