#include "export/commands/health_report.h"

#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/health_check.h"
#include "export/commands/exporter.h"
#include "export/io/export_input.h"
#include "forumfile/forum_reader.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "text/code_page.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

using record_layout::kFields;

void AppendNumber(std::uint64_t value, std::string& text) {
  char digits[24];
  text.append(digits, PutNumber(digits, value));
}

// Appends `text` as a JSON string, quotes included.
void AppendJson(std::string_view text, CodePage page, std::string& line) {
  const std::size_t at = line.size();
  line.resize(at + 2 + kMaxJsonBytesPerChar * text.size());
  line[at] = '"';
  char* end = PutJsonChars(line.data() + at + 1, text, page);
  *end++ = '"';
  line.resize(static_cast<std::size_t>(end - line.data()));
}

void AppendCsv(std::string_view text, CodePage page, const CsvDialect& dialect, std::string& line) {
  const std::size_t at = line.size();
  line.resize(at + CsvFieldBound(text.size()));
  const char* end = PutCsvField(line.data() + at, text, page, dialect);
  line.resize(static_cast<std::size_t>(end - line.data()));
}

// Writes the findings and summaries of one run in the chosen format.
class FindingWriter {
 public:
  FindingWriter(Output& out, const ExportOptions& options)
      : out_(out), options_(options), csv_(MakeCsvDialect(options.delimiter, false)) {}

  void Begin() {
    if (options_.format == ExportFormat::kCsv) {
      if (options_.bom) out_.Write("\xEF\xBB\xBF");
      if (options_.header) {
        constexpr std::string_view kNames[] = {"Path",   "Record", "Field",
                                               "Offset", "Kind",   "Detail"};
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
          if (i > 0) out_.Write(csv_.delimiter);
          out_.Write(kNames[i]);
        }
        out_.EndLine();
      }
    }
    if (options_.format == ExportFormat::kJson) out_.Write("{\"Findings\":[");
  }

  // The path as each format writes it, made once a file, in UTF-8.
  void StartFile(std::string_view host_path) {
    const std::string path = HostNameUtf8(host_path);
    path_.clear();
    switch (options_.format) {
      case ExportFormat::kCsv:
        AppendCsv(path, CodePage::kUtf8, csv_, path_);
        break;
      case ExportFormat::kJson:
      case ExportFormat::kJsonLines:
        path_ = "{\"Path\":";
        AppendJson(path, CodePage::kUtf8, path_);
        break;
      default:
        path_ = path;
        break;
    }
    line_start_ = path_;
  }

  // Writes findings that share one record number (or are all the file's).
  void Write(std::span<const Finding> findings) {
    if (findings.empty()) return;
    StartLines(findings[0].record);
    // Every piece but the path has a bound: the lines go straight into
    // the output's buffer unless the path is too long for that.
    const std::size_t line_bound = path_.size() + kMaxLineFrame + CsvFieldBound(kMaxDetailSize);
    if (findings.size() * line_bound <= Output::kBufferSize) {
      char* p = out_.Reserve(findings.size() * line_bound);
      for (const Finding& finding : findings) p = PutLine(p, finding);
      out_.Commit(p);
      return;
    }
    for (const Finding& finding : findings) {
      line_.resize(line_bound);
      const char* end = PutLine(line_.data(), finding);
      out_.Write(std::string_view(line_.data(), static_cast<std::size_t>(end - line_.data())));
    }
  }

  void Summary(const FindingTally& tally) {
    line_.clear();
    switch (options_.format) {
      case ExportFormat::kCsv:
        return;  // a table of findings only
      case ExportFormat::kJson:
        SummaryJson(tally);
        summaries_.push_back(line_);
        return;
      case ExportFormat::kJsonLines:
        SummaryJson(tally);
        break;
      default:
        SummaryText(tally);
        break;
    }
    line_ += '\n';
    out_.Write(line_);
  }

  void End() {
    if (options_.format == ExportFormat::kJson) {
      out_.Write(findings_ == 0 ? "],\n\"Summaries\":[" : "\n],\n\"Summaries\":[");
      for (std::size_t i = 0; i < summaries_.size(); ++i) {
        out_.Write(i == 0 ? "\n" : ",\n");
        out_.Write(summaries_[i]);
      }
      out_.Write(summaries_.empty() ? "]}\n" : "\n]}\n");
    }
    out_.Finish();
  }

 private:
  // The most a line takes besides its path and detail: record number,
  // field name, offset, kind, punctuation and the line end.
  static constexpr std::size_t kMaxLineFrame = 160;

  // A line is its start, the path and the record as the format names them,
  // made once for all of a record's findings; then its tail, which says
  // the finding.
  void StartLines(std::uint64_t record) {
    char digits[24];
    const std::string_view number(digits,
                                  static_cast<std::size_t>(PutNumber(digits, record) - digits));
    line_start_.resize(path_.size());  // which StartFile put there
    switch (options_.format) {
      case ExportFormat::kCsv:
        line_start_ += csv_.delimiter;
        if (record != 0) line_start_ += number;
        break;
      case ExportFormat::kJson:
      case ExportFormat::kJsonLines:
        line_start_ += std::string_view(",\"Record\":");
        line_start_ += record == 0 ? std::string_view("null") : number;
        break;
      default:
        line_start_ += std::string_view(": ");
        if (record != 0) {
          line_start_ += std::string_view("record ");
          line_start_ += number;
          line_start_ += std::string_view(": ");
        }
        break;
    }
  }

  // Writes the finding's line, line end included, as the format has it.
  char* PutLine(char* p, const Finding& finding) {
    if (options_.format == ExportFormat::kJson) p = Put(p, findings_ == 0 ? "\n" : ",\n");
    ++findings_;
    p = Put(p, line_start_);
    if (IsByteFinding(finding.kind)) return Put(p, ByteFindingTail(finding));
    return PutLineEnd(PutTail(p, finding));
  }

  char* PutLineEnd(char* p) const {
    return options_.format == ExportFormat::kJson ? p : Put(p, out_.line_end());
  }

  char* PutTail(char* p, const Finding& finding) const {
    switch (options_.format) {
      case ExportFormat::kCsv:
        return PutCsvTail(p, finding);
      case ExportFormat::kJson:
      case ExportFormat::kJsonLines:
        return PutJsonTail(p, finding);
      default:
        return PutTextTail(p, finding);
    }
  }

  // Most findings of a damaged file are of a length, a flag or a code,
  // which say nothing but their field and its byte: each such tail, line
  // end included, is made the first time it occurs, and copied after that.
  std::string_view ByteFindingTail(const Finding& finding) {
    const auto field = static_cast<std::size_t>(finding.field - std::begin(kFields));
    std::string& tail = byte_tails_[field * 256 + finding.value];
    if (tail.empty()) {
      tail.resize(kMaxLineFrame + CsvFieldBound(kMaxDetailSize));
      tail.resize(
          static_cast<std::size_t>(PutLineEnd(PutTail(tail.data(), finding)) - tail.data()));
    }
    return tail;
  }

  // Offsets in a record are below 1000: one fixed move from a table.
  static char* PutOffset(char* p, std::uint64_t offset) {
    struct Small {
      char chars[4];
      std::uint8_t size;
    };
    static constexpr auto kSmall = [] {
      std::array<Small, 1000> made{};
      for (std::size_t n = 0; n < made.size(); ++n) {
        Small& small = made[n];
        if (n >= 100) small.chars[small.size++] = static_cast<char>('0' + n / 100);
        if (n >= 10) small.chars[small.size++] = static_cast<char>('0' + n / 10 % 10);
        small.chars[small.size++] = static_cast<char>('0' + n % 10);
      }
      return made;
    }();
    if (offset >= kSmall.size()) return PutNumber(p, offset);
    std::memcpy(p, kSmall[offset].chars, 4);
    return p + kSmall[offset].size;
  }

  static char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }

  static char* PutTextTail(char* p, const Finding& finding) {
    p = Put(p, finding.record == 0 ? "file" : FindingPlace(finding));
    p = Put(p, " at ");
    p = PutOffset(p, finding.offset);
    p = Put(p, ": ");
    p = Put(p, FindingName(finding.kind));
    p = Put(p, ": ");
    return PutFindingDetail(p, finding);
  }

  // Names, kinds and details need no escapes in JSON: they are printable
  // ASCII without quotes or backslashes.
  static char* PutJsonTail(char* p, const Finding& finding) {
    if (finding.field == nullptr) {
      p = Put(p, ",\"Field\":null");
    } else {
      p = Put(p, ",\"Field\":\"");
      p = Put(p, finding.field->name);
      p = Put(p, "\"");
    }
    p = Put(p, ",\"Offset\":");
    p = PutOffset(p, finding.offset);
    p = Put(p, ",\"Kind\":\"");
    p = Put(p, FindingName(finding.kind));
    p = Put(p, "\",\"Detail\":\"");
    p = PutFindingDetail(p, finding);
    return Put(p, "\"}");
  }

  char* PutCsvTail(char* p, const Finding& finding) const {
    const char delimiter = csv_.delimiter;
    *p++ = delimiter;
    p = PutCsvField(p, FindingPlace(finding), CodePage::kUtf8, csv_);
    *p++ = delimiter;
    p = PutOffset(p, finding.offset);
    *p++ = delimiter;
    p = Put(p, FindingName(finding.kind));
    *p++ = delimiter;
    char detail[kMaxDetailSize];
    const char* end = PutFindingDetail(detail, finding);
    return PutCsvField(p, std::string_view(detail, static_cast<std::size_t>(end - detail)),
                       CodePage::kUtf8, csv_);
  }

  void SummaryText(const FindingTally& tally) {
    line_ += path_;
    line_ += ": ";
    AppendNumber(tally.records, line_);
    line_ += tally.records == 1 ? " record checked, " : " records checked, ";
    const std::uint64_t total = tally.total();
    if (total == 0) {
      line_ += "no findings";
      return;
    }
    AppendNumber(tally.records_with_findings, line_);
    line_ += " with findings; ";
    AppendNumber(total, line_);
    line_ += total == 1 ? " finding:" : " findings:";
    const char* separator = " ";
    for (std::size_t kind = 0; kind < kFindingKindCount; ++kind) {
      if (tally.by_kind[kind] == 0) continue;
      line_ += separator;
      separator = ", ";
      AppendNumber(tally.by_kind[kind], line_);
      line_ += ' ';
      line_ += FindingName(static_cast<FindingKind>(kind));
    }
    // After the counts, which show what made the file look so.
    if (!tally.LooksLikeForumFile()) {
      line_ += "; it does not look like a forum file: ";
      AppendNumber(tally.records_with_broken_structure, line_);
      line_ += " of ";
      AppendNumber(tally.records, line_);
      line_ += " records have a broken structure";
    }
  }

  void SummaryJson(const FindingTally& tally) {
    line_ += path_;
    line_ += ",\"Records\":";
    AppendNumber(tally.records, line_);
    line_ += ",\"RecordsWithFindings\":";
    AppendNumber(tally.records_with_findings, line_);
    line_ += ",\"RecordsWithBrokenStructure\":";
    AppendNumber(tally.records_with_broken_structure, line_);
    line_ += tally.LooksLikeForumFile() ? ",\"LooksLikeForumFile\":true"
                                        : ",\"LooksLikeForumFile\":false";
    line_ += ",\"Findings\":";
    AppendNumber(tally.total(), line_);
    line_ += ",\"ByKind\":{";
    for (std::size_t kind = 0; kind < kFindingKindCount; ++kind) {
      line_ += kind == 0 ? "\"" : ",\"";
      line_ += FindingName(static_cast<FindingKind>(kind));
      line_ += "\":";
      AppendNumber(tally.by_kind[kind], line_);
    }
    line_ += "}}";
  }

  Output& out_;
  const ExportOptions& options_;
  const CsvDialect csv_;
  std::string path_;  // the path as the format writes it
  std::string line_start_;
  // Indexed by field and byte: each is empty until made.
  std::vector<std::string> byte_tails_ = std::vector<std::string>(std::size(kFields) * 256);
  std::string line_;  // kept for its capacity
  std::uint64_t findings_ = 0;
  std::vector<std::string> summaries_;  // -f json: written after the findings
};

// Checks one FILE; returns 0, or the exit code of a failure to read it.
// The file's findings are written as they are found, its summary only once
// it was read to its end.
int CheckFile(const std::string& name, const OutputFile* output, FindingWriter& writer,
              FindingTally& tally) {
  ExportInput input;
  if (const int failed = input.Open(name, output); failed != 0) return failed;
  writer.StartFile(input.path());
  // On the heap: the findings of a record are more than some hosts'
  // stacks hold.
  const auto findings_room = std::make_unique<RecordFindings>();
  RecordFindings& findings = *findings_room;
  GoWordRegister go_words;
  if (const std::optional<std::int64_t> size = input.described()) {
    go_words.Reserve(static_cast<std::uint64_t>(*size) / kRecordSize);
  }
  std::uint64_t number = 0;
  while (true) {
    std::size_t records = 0;
    if (const int failed = input.ReadBlock(records); failed != 0) return failed;
    if (records == 0) break;
    for (std::size_t slot = 0; slot < records; ++slot) {
      go_words.Prefetch(input.Record(slot).GoWord());
    }
    for (std::size_t slot = 0; slot < records; ++slot) {
      CheckRecord(input.Record(slot), ++number, go_words, findings);
      tally.CountRecord(findings.view());
      writer.Write(findings.view());
    }
  }
  tally.records = number;
  CheckFileSize(static_cast<std::uint64_t>(input.size()), findings);
  for (const Finding& finding : findings) tally.Count(finding);
  writer.Write(findings.view());
  writer.Summary(tally);
  return 0;
}

}  // namespace

int CheckFiles(Output& out, const ExportOptions& options, const OutputFile* output) {
  FindingWriter writer(out, options);
  writer.Begin();
  int failed = 0;
  bool found = false;
  for (const std::string& name : options.files) {
    FindingTally tally;
    if (const int code = CheckFile(name, output, writer, tally); code != 0) {
      failed = code;
      continue;
    }
    found = found || tally.total() > 0;
  }
  writer.End();
  if (failed != 0) return failed;
  return found ? kCheckFoundSomething : 0;
}

}  // namespace vintrell
