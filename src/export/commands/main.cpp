#include <new>
#include <string_view>
#include <vector>

#include "export/commands/exporter.h"
#include "export/io/export_messages.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  vintrell::PrepareStandardStreams();
  std::set_new_handler(vintrell::StopExportOutOfMemory);
  const vintrell::CommandLine command_line = vintrell::ReadCommandLine(argc, argv);
  return vintrell::RunExport(command_line.texts).value();
}
