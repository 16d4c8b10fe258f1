#include "export/formats/source_date_epoch.h"

namespace vintrell {

SourceDate ReadSourceDateEpoch(const char* value) {
  if (value == nullptr || *value == '\0') return {};
  constexpr std::int64_t kLast = 253402300799;  // 9999-12-31T23:59:59Z
  const std::string_view text(value);
  std::int64_t seconds = 0;
  for (const char c : text) {
    // Checked at each digit, so that the count never overflows.
    seconds = c >= '0' && c <= '9' ? seconds * 10 + (c - '0') : kLast + 1;
    if (seconds > kLast) {
      return {{},
              "SOURCE_DATE_EPOCH '" + std::string(text) + "' is not a count of seconds since 1970"};
    }
  }
  return {seconds, ""};
}

}  // namespace vintrell
