// Output is the one writer every line of the program goes through. It keeps
// a large buffer, hands it to its Sink whole when it fills, ends every line
// the same way on every host (CR LF unless told otherwise), and writes bytes
// unchanged: trailing blanks and NULs included.
//
// A failed write makes the error sticky: later writes do nothing, and the
// next line end (or Finish) hands the code to the failure stop, which ends
// the program. Formatting code therefore never checks anything itself.
#ifndef VINTRELL_PLATFORM_OUTPUT_H_
#define VINTRELL_PLATFORM_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vintrell {

// Where an Output's buffer goes.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all of `bytes`; returns 0, or the DOS error code of the failure.
  virtual int Write(std::string_view bytes) = 0;
  // The program stops before the output is whole: a sink whose bytes must
  // not stand half-written removes them. Allocates nothing.
  virtual void Abandon() {}
};

class Output {
 public:
  // Called with the error code once a failed write is detected; it is
  // expected not to return.
  using FailureStop = void (*)(int code);

  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  // The longest line end an Output takes.
  static constexpr std::size_t kMaxLineEnd = 2;

  // Keeps a reference to `sink`, which must outlive the Output. `line_end`
  // is cut to kMaxLineEnd bytes.
  Output(Sink& sink, FailureStop stop, std::string_view line_end = "\r\n")
      : sink_(sink), stop_(stop) {
    line_end_size_ = line_end.size() < kMaxLineEnd ? line_end.size() : kMaxLineEnd;
    std::memcpy(line_end_, line_end.data(), line_end_size_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view bytes) {
    // Written so that a piece known to be larger than the buffer folds the
    // fast path away at compile time.
    if (bytes.size() <= kBufferSize && used_ <= kBufferSize - bytes.size()) {
      std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteThroughFullBuffers(bytes);
    }
  }
  void Write(char c) { Write(std::string_view(&c, 1)); }

  // Drops what the sink has taken (Sink::Abandon); what the buffer holds is
  // never handed on.
  void Abandon() { sink_.Abandon(); }

  // Writes the line end, then tests the error state.
  void EndLine() {
    Write(line_end());
    if (error_ != 0) stop_(error_);
  }

  std::string_view line_end() const { return {line_end_, line_end_size_}; }

  // For text built in place: returns room for `count` bytes
  // at the end of the buffer, handing the buffer to the sink first when
  // less is left. Write into it, then pass the end of what was written to
  // Commit.
  // REQUIRES: count <= kBufferSize; nothing else is written in between.
  char* Reserve(std::size_t count) {
    if (kBufferSize - used_ < count) Flush();
    return buffer_ + used_;
  }

  // Takes the bytes up to `end` into the output, then tests the error state
  // as a line end does.
  void Commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_);
    if (error_ != 0) stop_(error_);
  }

  // Hands what is buffered to the sink and tests the error state.
  void Finish();

  // Hands what is buffered to the sink, without the failure stop: for the
  // program's end, which may be that stop. After a failed write it does
  // nothing, since nothing more can be written.
  void Flush();

  int error() const { return error_; }

 private:
  void WriteThroughFullBuffers(std::string_view bytes);

  Sink& sink_;
  FailureStop stop_;
  char line_end_[kMaxLineEnd] = {};
  std::size_t line_end_size_ = 0;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_OUTPUT_H_
