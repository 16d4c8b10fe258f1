// vintrell-export --check FILE...: the health check's findings of each file
// as text lines, JSON Lines, one JSON document or CSV, with a summary of
// each file (not in CSV, which is one table of findings).
//
// Text:  PATH: record 3: GoWord at 42: length-past-room: DETAIL
//        PATH: 12 records checked, 1 with findings; 1 finding: 1 length-past-room
//        (and "; it does not look like a forum file: ..." when it does not)
// JSON:  {"Path":..,"Record":3,"Field":"GoWord","Offset":42,"Kind":..,"Detail":..}
//        {"Path":..,"Records":12,"RecordsWithFindings":1,"RecordsWithBrokenStructure":1,
//         "LooksLikeForumFile":true,"Findings":1,"ByKind":{..}}
//        (-f json: {"Findings":[..],"Summaries":[..]})
// CSV:   Path,Record,Field,Offset,Kind,Detail
#ifndef VINTRELL_EXPORT_COMMANDS_HEALTH_REPORT_H_
#define VINTRELL_EXPORT_COMMANDS_HEALTH_REPORT_H_

#include "export/cli/export_options.h"
#include "platform/output.h"

namespace vintrell {

class OutputFile;

// What --check exits with when it found something.
inline constexpr int kCheckFoundSomething = 6;

// Checks every file of `options.files` in turn, reading each as an export
// does; returns 0 when nothing was found, kCheckFoundSomething when
// something was, and an input failure's code (after checking the other
// files) when a file could not be read to its end. A file that is also the
// output (`output`'s target, else standard output) is refused unread.
int CheckFiles(Output& out, const ExportOptions& options, const OutputFile* output);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_HEALTH_REPORT_H_
