// The option reading over arbitrary parameter lists (NUL separates them):
// the lister's, and the exporter's and importer's one parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "export/cli/export_options.h"
#include "import/import_options.h"
#include "lister/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parameters;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    parameters.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const ListerOptions options = ReadOptions(parameters);
  if (!options.filtering && !options.forum_list.empty()) std::abort();
  for (const char c : options.forum_list) {
    if (c == ' ' || (c >= 'A' && c <= 'Z')) std::abort();
  }
  // A line taken as usable has all that its mode needs.
  const ParsedExportOptions exported = ParseExportOptions(parameters);
  const ExportOptions& to = exported.options;
  if (exported.error.empty() && !to.help && !to.version) {
    if (to.mode != Mode::kFields && to.files.empty()) std::abort();
    if (FormatRowOf(to.format).writes_file && to.output.empty()) std::abort();
    if ((FormatRowOf(to.format).modes & Bit(to.mode)) == 0) std::abort();
  }
  const ParsedImportOptions imported = ParseImportOptions(parameters);
  if (imported.error.empty() && !imported.options.help && !imported.options.version &&
      imported.options.output.empty()) {
    std::abort();
  }
  return 0;
}
