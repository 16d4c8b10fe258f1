/*
 * Prepares the standard streams, installs the out-of-memory handler before the arguments are read,
 * and returns the import's exit code.
 */
#include <new>
#include <string_view>
#include <vector>

#include "import/importer.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  vintrell::PrepareStandardStreams();
  std::set_new_handler(vintrell::StopImportOutOfMemory);
  const vintrell::CommandLine command_line = vintrell::ReadCommandLine(argc, argv);
  return vintrell::RunImport(command_line.texts).value();
}
