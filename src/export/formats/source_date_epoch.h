// SOURCE_DATE_EPOCH, the time a reproducible build gives the files it makes
// instead of the clock's (reproducible-builds.org): a count of seconds
// since 1970 in decimal digits.
#ifndef VINTRELL_EXPORT_FORMATS_SOURCE_DATE_EPOCH_H_
#define VINTRELL_EXPORT_FORMATS_SOURCE_DATE_EPOCH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vintrell {

struct SourceDate {
  std::optional<std::int64_t> seconds;  // none: the variable is unset or empty
  std::string problem;                  // why a value set cannot be used, or empty
};

// Reads `value`, the variable's (null when unset). Up to the last second
// of the year 9999, which dates in documents can still write.
SourceDate ReadSourceDateEpoch(const char* value);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_SOURCE_DATE_EPOCH_H_
