// Test-side: the exporter's column names as its messages list them, from
// kFields, so that a message's expected text follows the layout.
#ifndef VINTRELL_TESTS_COLUMN_NAMES_LIST_H_
#define VINTRELL_TESTS_COLUMN_NAMES_LIST_H_

#include <string>

#include "forumfile/forum_record.h"

namespace vintrell {

// Record, every field in the layout's order, Raw and Source,
// comma-separated.
inline std::string AllColumnNames() {
  std::string names = "Record";
  for (const record_layout::FieldDescription& field : record_layout::kFields) {
    names += ", " + std::string(field.name);
  }
  return names + ", Raw, Source";
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_COLUMN_NAMES_LIST_H_
