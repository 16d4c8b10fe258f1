// The awkward records the tests share: each holds one kind of trouble that
// writers, loaders and readers get wrong, made with the record builder. A
// test takes the set, or the record it needs, and checks what it reads
// against the texts named here, so that no test keeps a copy of them.
#ifndef VINTRELL_TESTS_AWKWARD_RECORDS_H_
#define VINTRELL_TESTS_AWKWARD_RECORDS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/record_builder.h"

namespace vintrell::awkward {

// Record 1: texts that a writer must quote or escape and a reader decode,
// with a flag of 7 (RemDupes) and the largest count (PurgeCount 255).
//
// ForumName: both quotes, a comma, and a backslash last, before the
// closing quote of a literal that escapes with it.
inline constexpr std::string_view kQuotes = "O'Brien's \"Quoted\", C:\\";
inline constexpr std::string_view kQuotesGoWord = "quotes";
// Path: backslashes before letters (COPY's \N and \t), before a quote and
// before digits.
inline constexpr std::string_view kBackslashes = "C:\\OZ\\NEW\\tab\\'x\\0123";
// SavFile: CR LF, TAB, control bytes (ESC, VT), DEL and a semicolon.
inline constexpr std::string_view kControls = "a\r\nb\tc\x01\x1b\x7f\x0b;";
// UserName: 8-bit bytes, and what they read as in cp437.
inline constexpr std::string_view kHighBytes = "Caf\x82 \xe9t\xe9";
inline constexpr std::string_view kHighBytesCp437 = "Caf\u00e9 \u0398t\u0398";
// QuickScan: lines that psql and SQLite's shell take for their own
// commands or a statement's end.
inline constexpr std::string_view kShellCommands =
    "first\n\\q \\' ;\n\\.\n\\N\n.quit\ngo\n/\n-- not a comment";
// ShortScans: lines that the mariadb client takes for its own.
inline constexpr std::string_view kClientCommands = "a\r\nb\n\\g\ndelimiter //\n# d\n;";
RecordBytes QuotesRecord();

// Record 2: a NUL in a text, and codes without names (Method 9, ResetHmn
// 255), beside PurgeBy 3 (Days) and PurgeCount 42.
//
// ForumName, and what it reads as where a NUL is written as U+2400.
inline constexpr std::string_view kNul{"ab\0cd", 5};
inline constexpr std::string_view kNulShown = "ab\u2400cd";
inline constexpr std::string_view kNulGoWord = "nul";
RecordBytes NulRecord();

// Record 3: lengths that lie and bytes no field reads. ForumName's length
// byte says kRunOnLength, past its room, into the next fields; NewHmn's
// says 255, to the record's end; GoWord has a byte past its text; and of
// the runs no field reads (UnreadRuns), byte 0, the first byte of each
// other and the last byte of the last are not 0.
inline constexpr std::uint8_t kRunOnLength = 200;
inline constexpr std::string_view kRunOnGoWord = "lying";
RecordBytes RunOnRecord();

// The three, in that order.
std::vector<RecordBytes> AwkwardRecords();

}  // namespace vintrell::awkward

#endif  // VINTRELL_TESTS_AWKWARD_RECORDS_H_
