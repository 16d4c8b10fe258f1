// What a spreadsheet's sheet may be named, as Excel takes it: the table
// name's own rules (export_options) come first, these on top.
#ifndef VINTRELL_EXPORT_CLI_SHEET_NAME_H_
#define VINTRELL_EXPORT_CLI_SHEET_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vintrell {

// The longest sheet name.
inline constexpr std::size_t kMaxSheetName = 31;

// Why `name` cannot name a sheet (too long, or History, which Excel keeps
// for itself whatever the case), or empty.
std::string SheetNameProblem(std::string_view name);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_SHEET_NAME_H_
