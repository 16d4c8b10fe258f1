/*
 * Builds the exporter's one-line diagnostics for standard error and turns error codes into the
 * reason texts that go in them.
 */
#include "export/export_messages.h"

#include <string>

#include "fileinfo/error_text.h"
#include "platform/host_errors.h"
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

std::string ExportErrorText(int code) {
  // A code outside the error table is tried as a host error first; if the host has no text,
  // ErrorText still answers.
  if (!InErrorTable(code)) {
    if (std::string text = HostErrorText(code); !text.empty()) return text;
  }
  return std::string(ErrorText(code).view());
}

}  // namespace vintrell
