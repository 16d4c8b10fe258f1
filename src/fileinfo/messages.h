// The one way a foreseen failure is reported: a message text written as
// lines to standard output, after which the program ends.
//
// In a message text ";" separates lines; in each line the first "#" becomes
// "Error #" and the code in LastIoError, and then the first "$" that code's
// description. Outside text, such as a file's path, must never be read for
// these markers: it goes in as kOutsideText and is written as it stands.
#ifndef VINTRELL_FILEINFO_MESSAGES_H_
#define VINTRELL_FILEINFO_MESSAGES_H_

#include <cstdint>
#include <string_view>

#include "platform/exit_code.h"
#include "platform/output.h"
#include "text/text.h"

namespace vintrell {

// The lister's exit codes: success, and every reported failure, so that
// scripts can tell them apart. A run-time error's code is its number.
inline constexpr ExitCode kListerSuccess{};
inline constexpr ExitCode kReportedFailureExitCode{1};

// The last captured I/O result code: 0 at start, changed only by CheckIo.
extern std::int16_t LastIoError;

// Takes the pending result of the file operations just run into
// LastIoError; true when it is not 0.
bool CheckIo(int pending_result);

// Expands the first "#" and then the first "$" of one line; the result is
// cut to 255 characters.
LongText ExpandMessage(LongText line);

// Stands in a message text for the outside text handed to StopWithMessage.
// No path or other outside text can hold it: a NUL ends every host name.
inline constexpr char kOutsideText = '\0';

// Writes `message` as lines through `out`, each expanded, with every
// kOutsideText replaced by `outside_text` unexpanded and uncut.
void WriteMessageLines(Output& out, LongText message, std::string_view outside_text);

// Writes the message lines, then flushes the output and ends the program
// with `exit_code`.
[[noreturn]] void StopWithMessage(Output& out, LongText message, ExitCode exit_code,
                                  std::string_view outside_text = {});

// The run-time error stop: flushes what standard output holds (unless a
// write to it failed), writes one line naming `code` and its text on
// standard error (standard output may be what failed), then ends the
// program with `code` as exit code. It allocates nothing.
[[noreturn]] void RunTimeErrorStop(int code);

}  // namespace vintrell

#endif  // VINTRELL_FILEINFO_MESSAGES_H_
