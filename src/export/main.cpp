#include <string_view>
#include <vector>

#include "export/exporter.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return vintrell::RunExport(arguments);
}
