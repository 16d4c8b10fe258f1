// Lines built in place: a row, a report or an exported record is written
// straight into the Output's buffer, piece by piece, with no copy and no
// test per piece. The writer asks the Output for room for the most it will
// write (its bound) up front; debug and sanitizer builds check every piece
// against that bound.
#ifndef VINTRELL_PLATFORM_LINE_WRITER_H_
#define VINTRELL_PLATFORM_LINE_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/output.h"
#include "text/number_text.h"
#include "text/text.h"
#include "text/text_helpers.h"

// Debug builds and sanitizer builds (the fuzzers' among them) check bounds.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define VINTRELL_LINE_WRITER_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VINTRELL_LINE_WRITER_CHECKS 1
#endif
#endif

namespace vintrell {

class LineWriter {
 public:
  // A line end is always moved as two bytes, even when it is one: the
  // reservation holds that byte too.
  static constexpr std::size_t kSlack = Output::kMaxLineEnd;
  static_assert(Output::kMaxLineEnd == sizeof(std::uint16_t));
  static constexpr std::size_t kMaxBound = Output::kBufferSize - kSlack;

  // Room for `bound` bytes in `out`.
  // REQUIRES: bound <= kMaxBound; nothing else writes to `out` until Commit.
  LineWriter(Output& out, std::size_t bound)
      : out_(out), p_(out.Reserve(bound + kSlack)), end_(p_ + bound) {
    const std::string_view line_end = out.line_end();
    char bytes[Output::kMaxLineEnd] = {};
    std::memcpy(bytes, line_end.data(), line_end.size());
    std::memcpy(&line_end_, bytes, sizeof line_end_);
    line_end_size_ = line_end.size();
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void Put(std::string_view chars) { Check(p_ = CopyChars(p_, chars)); }
  // A fixed text: its length is known here, so the copy is a few moves.
  template <std::size_t N>
  void Put(const char (&literal)[N]) {
    std::memcpy(p_, literal, N - 1);
    Check(p_ += N - 1);
  }
  template <std::size_t N>
  void Put(const std::array<char, N>& chars) {
    std::memcpy(p_, chars.data(), N);
    Check(p_ += N);
  }
  void Put(char c) {
    *p_ = c;
    Check(++p_);
  }
  // The first W characters of `text`, copied at their fixed width: the value
  // texts of one table all fill their width, and a known width spares a
  // variable-length copy.
  // REQUIRES: text.size() == W.
  template <std::size_t W, std::size_t N>
  void PutWidth(const Text<N>& text) {
    static_assert(W <= N);
    std::memcpy(p_, text.data(), W);
    Check(p_ += W);
  }
  // A short text, moved at its whole capacity in one fixed copy and taken
  // at its size: the bound must hold the capacity.
  template <std::size_t N>
  void PutShort(const Text<N>& text) {
    static_assert(N <= 16, "only short texts are moved whole");
    Check(p_ + N);
    std::memcpy(p_, text.data(), N);
    p_ += text.size();
  }
  // As PadText and FitText (text_helpers.h).
  void PutPadded(std::string_view s, char fill, std::size_t width) {
    Check(p_ = PadTextTo(p_, s, fill, width));
  }
  void PutFitted(std::string_view s, std::size_t width) { Check(p_ = FitTextTo(p_, s, width)); }
  // As IntText (number_text.h).
  void PutInt(std::int64_t value, int width) { Check(p_ = IntTextTo(p_, value, width)); }

  // The Output's line end.
  void EndLine() {
    // Both bytes are copied whatever the line end's length: one fixed move.
    std::memcpy(p_, &line_end_, sizeof line_end_);
    Check(p_ += line_end_size_);
  }

  // For encoders of their own: where the next byte goes, and then the end
  // of what they wrote there.
  char* cursor() const { return p_; }
  void Advance(char* end) { Check(p_ = end); }

  // Takes what was written into the output, which then tests its error
  // state as a line end does.
  void Commit() { out_.Commit(p_); }

 private:
  void Check(const char* p) const {
#ifdef VINTRELL_LINE_WRITER_CHECKS
    if (p > end_) {
      static constexpr char kMessage[] = "LineWriter: wrote past its bound\n";
      std::fwrite(kMessage, 1, sizeof kMessage - 1, stderr);
      std::abort();
    }
#else
    (void)p;
#endif
  }

  Output& out_;
  char* p_;
  [[maybe_unused]] char* const end_;
  // Held as a value, not as bytes: stores through a char pointer could
  // change bytes, so a value stays in a register where bytes are reloaded.
  std::uint16_t line_end_ = 0;
  std::size_t line_end_size_ = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_LINE_WRITER_H_
