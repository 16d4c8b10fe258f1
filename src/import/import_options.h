// The importer's command line, read as the exporter's (option_parser.h):
//
//   vintrell-import [-f jsonl|json|csv|sqlite] [-e CODEPAGE] [--table T] -o FORUMS.DB [FILE]
//
// FILE "-" or none is standard input (not for sqlite, which reads a file by
// name).
#ifndef VINTRELL_IMPORT_IMPORT_OPTIONS_H_
#define VINTRELL_IMPORT_IMPORT_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

#include "completion/command_spelling.h"
#include "text/code_page.h"

namespace vintrell {

enum class ImportFormat : std::uint8_t { kJsonLines, kJson, kCsv, kSqlite };

struct ImportOptions {
  ImportFormat format = ImportFormat::kJsonLines;
  CodePage encoding = CodePage::kCp437;
  std::string table = "forums";  // -f sqlite
  std::string output;            // -o, which every import needs
  std::string file = "-";
  bool help = false;
  bool version = false;

  bool operator==(const ImportOptions&) const = default;
};

struct [[nodiscard]] ParsedImportOptions {
  ImportOptions options;
  std::string error;  // empty: the options are usable
};

ParsedImportOptions ParseImportOptions(std::span<const std::string_view> arguments);

// The options as the shell completions offer them.
CommandSpelling ImportSpelling();

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_IMPORT_OPTIONS_H_
