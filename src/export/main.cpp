/*
 * Prepares the standard streams before installing the out-of-memory handler, which writes to them,
 * then hands the arguments to RunExport.
 */
#include <new>
#include <string_view>
#include <vector>

#include "export/exporter.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  vintrell::PrepareStandardStreams();
  std::set_new_handler(vintrell::StopExportOutOfMemory);
  const std::vector<std::string_view> arguments = vintrell::CommandLineParameters(argc, argv);
  return vintrell::RunExport(arguments);
}
