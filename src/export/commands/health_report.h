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

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_health.h"
#include "export/cli/export_options.h"
#include "export/io/exit_codes.h"
#include "platform/output.h"
#include "text/text_escapes.h"

namespace vintrell {

class OutputFile;
// Checks each of `options.files`, read as an export reads it: 0 when
// nothing was found, else kCheckFoundSomething, or the code of a file that
// could not be read to its end (the others checked all the same). A file
// that is also the output (`output`'s, else standard output) is refused.
ExitCode CheckFiles(Output& out, const ExportOptions& options, const OutputFile* output);

// Writes one run's findings in `options.format`: Begin, then for each file
// StartFile, its findings and its Summary; then End.
class FindingWriter {
 public:
  FindingWriter(Output& out, const ExportOptions& options);

  void Begin();
  void StartFile(std::string_view host_path);
  // Writes findings that share one record number (or are all the file's).
  void Write(std::span<const Finding> findings);
  void Summary(const FindingTally& tally);
  void End();

 private:
  void AppendTail(const Finding& finding, std::string& to);

  Output& out_;
  const ExportOptions& options_;
  const CsvDialect csv_;
  std::string path_;  // as the format writes it
  // A line's start: a record's is record_start_, its number and
  // record_end_; the file's own findings' is file_start_.
  std::string record_start_;
  std::string record_end_;
  std::string file_start_;
  std::string start_;   // the start of the lines being made
  std::string text_;    // the lines being made: kept for its capacity
  std::string detail_;  // CSV: the detail before it is a field
  // Indexed by field and byte: each is empty until made.
  std::vector<std::string> byte_tails_ =
      std::vector<std::string>(std::size(record_layout::kFields) * 256);
  std::uint64_t findings_ = 0;
  std::vector<std::string> summaries_;  // -f json: written after the findings
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_COMMANDS_HEALTH_REPORT_H_
