// How the exporter speaks on standard error: "vintrell-export: PATH: reason",
// or without the path when there is none.
#ifndef VINTRELL_EXPORT_IO_EXPORT_MESSAGES_H_
#define VINTRELL_EXPORT_IO_EXPORT_MESSAGES_H_

#include <string>
#include <string_view>

namespace vintrell {

inline constexpr std::string_view kExporterName = "vintrell-export";

// The same for any of the programs: "PROGRAM: PATH: reason".
void SayProblem(std::string_view program, std::string_view path, std::string_view reason);

inline void SayExportProblem(std::string_view path, std::string_view reason) {
  SayProblem(kExporterName, path, reason);
}

// The reason a failure with the error `code` gives: the DOS table's text
// where it has one, else the system's (a file another program holds without
// sharing, a name the system refuses), else the table's "Undefined error
// code".
std::string ExportErrorText(int code);

// The exporter's answer to memory run out anywhere (its new-handler): the
// partial -o file removed, the message, then exit code 5.
[[noreturn]] void StopExportOutOfMemory();

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_EXPORT_MESSAGES_H_
