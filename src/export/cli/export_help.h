// vintrell-export --help: the usage text of the formats this build has.
#ifndef VINTRELL_EXPORT_CLI_EXPORT_HELP_H_
#define VINTRELL_EXPORT_CLI_EXPORT_HELP_H_

#include <string>

namespace vintrell {

// The text for a build with or without the formats that need a library;
// what one leaves out is not offered.
std::string ExportHelp(bool sqlite, bool xlsx);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_CLI_EXPORT_HELP_H_
