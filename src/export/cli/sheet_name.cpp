#include "export/cli/sheet_name.h"

#include "text/text_helpers.h"

namespace vintrell {

std::string SheetNameProblem(std::string_view name) {
  if (name.size() > kMaxSheetName) {
    return "--table '" + std::string(name) + "' is longer than the " +
           std::to_string(kMaxSheetName) + " characters a sheet name takes";
  }
  // Excel opens a book with a sheet of this name only after repairing it.
  if (EqualFolded(name, "History")) {
    return "--table '" + std::string(name) + "' is a sheet name Excel keeps for itself";
  }
  return "";
}

}  // namespace vintrell
