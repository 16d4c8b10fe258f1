// A program's exit code, a type of its own: a DOS error number
// (platform/error_codes.h) is a small number too, and 2 there is "File not
// found", while the exporter's 2 is an input it cannot read. Only an
// explicit construction turns a number into one, so that neither is taken
// for the other by mistake; each program names its own codes.
#ifndef VINTRELL_PLATFORM_EXIT_CODE_H_
#define VINTRELL_PLATFORM_EXIT_CODE_H_

namespace vintrell {

class [[nodiscard]] ExitCode {
 public:
  constexpr ExitCode() = default;  // success
  constexpr explicit ExitCode(int value) : value_(value) {}
  // Whether it is anything but success (0).
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr int value() const { return value_; }
  constexpr bool operator==(const ExitCode&) const = default;

 private:
  int value_ = 0;
};

}  // namespace vintrell

#endif  // VINTRELL_PLATFORM_EXIT_CODE_H_
