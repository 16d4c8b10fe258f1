// Writes the shell completions of every program into a folder, from the
// programs' own option tables, at build time:
//   vintrell_make_completions FOLDER
// FOLDER gets bash/, zsh/ and fish/, each with one file per program under
// the name its shell looks for.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "completion/completion_scripts.h"
#include "export/cli/export_options.h"
#include "import/import_options.h"
#include "lister/options.h"

namespace {

bool WriteScript(const std::filesystem::path& folder, const std::string& name,
                 const std::string& script) {
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file << script;
  file.close();
  if (!file) std::cerr << "vintrell_make_completions: cannot write " << (folder / name) << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vintrell_make_completions FOLDER\n";
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  // A program added here gets all three shells' completions.
  const std::vector<vintrell::CommandSpelling> commands = {
      vintrell::ListerSpelling(), vintrell::ExportSpelling(), vintrell::ImportSpelling()};
  bool written = true;
  for (const vintrell::CommandSpelling& command : commands) {
    written &= WriteScript(folder / "bash", vintrell::BashCompletionName(command),
                           vintrell::BashCompletion(command));
    written &= WriteScript(folder / "zsh", vintrell::ZshCompletionName(command),
                           vintrell::ZshCompletion(command));
    written &= WriteScript(folder / "fish", vintrell::FishCompletionName(command),
                           vintrell::FishCompletion(command));
  }
  return written ? 0 : 1;
}
