#include "export/io/export_messages.h"

#include <string>

#include "export/io/exit_codes.h"
#include "fileinfo/error_text.h"
#include "platform/host_errors.h"
#include "platform/output_files.h"
#include "platform/standard_streams.h"

namespace vintrell {

void SayProblem(std::string_view program, std::string_view path, std::string_view reason) {
  std::string line = std::string(program) + ": ";
  if (!path.empty()) line += std::string(path) + ": ";
  WriteStandardErrorLine(line + std::string(reason));
}

std::string ExportErrorText(int code) {
  if (!InErrorTable(code)) {
    if (std::string text = HostErrorText(code); !text.empty()) return text;
  }
  return std::string(ErrorText(code).view());
}

void StopExportOutOfMemory() {
  // Nothing unwinds: the file being made beside the -o target goes now.
  RemovePartialFile();
  // Said without the heap, after what was already written.
  FlushProgramOutput();
  WriteStandardErrorLine("vintrell-export: not enough memory");
  ExitProcess(kExportMemoryError);
}

}  // namespace vintrell
