// The exporter's command line: getopt-style short and long options.
//
//   vintrell-export [OPTIONS] FILE     (FILE may be "-" for standard input)
//
// Long options take their value as --name=VALUE or --name VALUE, short ones
// as -fVALUE or -f VALUE; "--" ends the options.
#ifndef VINTRELL_EXPORT_EXPORT_OPTIONS_H_
#define VINTRELL_EXPORT_EXPORT_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_page.h"

namespace vintrell {

enum class ExportFormat { kJsonLines, kJson, kCsv };

struct ExportOptions {
  ExportFormat format = ExportFormat::kJsonLines;
  CodePage encoding = CodePage::kCp437;
  std::vector<std::string> forums;  // GO words to keep; empty keeps all
  bool info = false;
  bool lenient = false;
  bool help = false;
  bool version = false;
  std::string file;
};

// The options, or the reason they are not usable (`error` not empty).
struct ParsedExportOptions {
  ExportOptions options;
  std::string error;
};

ParsedExportOptions ParseExportOptions(std::span<const std::string_view> arguments);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_EXPORT_OPTIONS_H_
