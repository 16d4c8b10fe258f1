#include "export/export_messages.h"

#include <string>

#include "platform/standard_streams.h"

namespace vintrell {

void SayExportProblem(std::string_view path, std::string_view reason) {
  SayProblem(kExporterName, path, reason);
}

void SayProblem(std::string_view program, std::string_view path, std::string_view reason) {
  std::string line(program);
  line += ": ";
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  line += reason;
  WriteStandardErrorLine(line);
}

}  // namespace vintrell
