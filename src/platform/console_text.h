// What a console shows for the bytes a program writes. A console takes
// text, not bytes: the bytes are decoded first, a write at a time, and a
// stream that is no console gets the bytes themselves. Host-neutral: each
// host's standard streams say whether a stream is a console and write to it.
#ifndef VINTRELL_PLATFORM_CONSOLE_TEXT_H_
#define VINTRELL_PLATFORM_CONSOLE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/code_page.h"

namespace vintrell {

// Decodes a program's output into UTF-16 for a console. kUtf8 decodes
// UTF-8 (the exporter's), a sequence cut between two writes held until the
// rest arrives and each ill-formed byte shown as U+FFFD. A DOS code page (the
// lister's records and messages) shows every byte as the DOS screen did:
// CR, LF, TAB, backspace and the bell act, the other control bytes are the
// screen's glyphs (0x10 is U+25BA, 0x7F U+2302) and NUL a blank.
class ConsoleText {
 public:
  explicit ConsoleText(CodePage page) : page_(page) {}

  // Decodes `bytes` into `text`, which holds at least 2 * bytes.size()
  // units; returns how many it wrote. Allocates nothing.
  std::size_t Decode(std::string_view bytes, std::span<char16_t> text);

 private:
  CodePage page_;
  // A UTF-8 sequence begun and not yet ended.
  std::uint32_t code_point_ = 0;
  std::uint32_t smallest_ = 0;  // below it the sequence is overlong
  int continuations_left_ = 0;
};

// A standard stream as a Sink sees it: a console, which takes text, or
// anything else (a file, a pipe, a device), which takes bytes.
class StreamEnd {
 public:
  virtual ~StreamEnd() = default;
  virtual bool IsConsole() const = 0;
  // Each returns 0, or the DOS code of the failure.
  virtual int WriteBytes(std::string_view bytes) = 0;
  virtual int WriteText(std::u16string_view text) = 0;
};

// Writes `bytes` to `end`: decoded by `text` when it is a console, as they
// are otherwise. Allocates nothing, so that it serves for messages about
// memory run out.
int WriteToStream(StreamEnd& end, ConsoleText& text, std::string_view bytes);

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_CONSOLE_TEXT_H_
