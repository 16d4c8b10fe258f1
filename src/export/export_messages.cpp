/*
 * Builds the whole message first and hands it over in one call, leaving out an empty path.
 */
#include "export/export_messages.h"

#include <string>

#include "platform/standard_streams.h"

namespace vintrell {

void SayExportProblem(std::string_view path, std::string_view reason) {
  std::string line = "vintrell-export: ";
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  line += reason;
  WriteStandardErrorLine(line);
}

}  // namespace vintrell
