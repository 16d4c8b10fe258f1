#include "export/commands/health_report.h"

#include <iterator>
#include <optional>

#include "export/io/export_input.h"
#include "text/code_page.h"

namespace vintrell {
namespace {

// Appends `text` as a JSON string, quotes included.
void AppendJson(std::string_view text, std::string& line) {
  const std::size_t at = line.size();
  line.resize(at + 2 + kMaxJsonBytesPerChar * text.size());
  line[at] = '"';
  char* end = PutJsonChars(line.data() + at + 1, text, CodePage::kUtf8);
  *end++ = '"';
  line.resize(static_cast<std::size_t>(end - line.data()));
}

void AppendCsv(std::string_view text, const CsvDialect& dialect, std::string& line) {
  const std::size_t at = line.size();
  line.resize(at + CsvFieldBound(text.size()));
  const char* end = PutCsvField(line.data() + at, text, CodePage::kUtf8, dialect);
  line.resize(static_cast<std::size_t>(end - line.data()));
}

void SummaryText(std::string_view path, const FindingTally& tally, std::string& text) {
  text = path;
  Append(text, ": ", tally.records,
         tally.records == 1 ? " record checked, " : " records checked, ");
  const std::uint64_t total = tally.total();
  if (total == 0) {
    text += "no findings";
    return;
  }
  Append(text, tally.records_with_findings, " with findings; ", total,
         total == 1 ? " finding:" : " findings:");
  const char* separator = " ";
  for (std::size_t kind = 0; kind < kFindingKindCount; ++kind) {
    if (tally.by_kind[kind] != 0) {
      Append(text, separator, tally.by_kind[kind], ' ',
             FindingName(static_cast<FindingKind>(kind)));
      separator = ", ";
    }
  }
  // After the counts, which show what made the file look so.
  if (!tally.LooksLikeForumFile()) {
    Append(text, "; it does not look like a forum file: ", tally.records_with_broken_structure,
           " of ", tally.records, " records have a broken structure");
  }
}

void SummaryJson(std::string_view path, const FindingTally& tally, std::string& text) {
  text = path;
  Append(text, ",\"Records\":", tally.records,
         ",\"RecordsWithFindings\":", tally.records_with_findings,
         ",\"RecordsWithBrokenStructure\":", tally.records_with_broken_structure,
         ",\"LooksLikeForumFile\":", tally.LooksLikeForumFile() ? "true" : "false",
         ",\"Findings\":", tally.total(), ",\"ByKind\":{");
  for (std::size_t kind = 0; kind < kFindingKindCount; ++kind) {
    Append(text, kind == 0 ? "\"" : ",\"", FindingName(static_cast<FindingKind>(kind)),
           "\":", tally.by_kind[kind]);
  }
  text += "}}";
}

// Checks one FILE; returns 0, or the exit code of a failure to read it.
// Its findings are written as found, its summary once it is read whole.
ExitCode CheckFile(const std::string& name, const OutputFile* output, FindingWriter& writer,
                   bool& found) {
  ExportInput input;
  if (const ExitCode failed = input.Open(name, output)) {
    return failed;
  }
  writer.StartFile(input.path());
  const std::optional<std::int64_t> size = input.described();
  FileCheck check(size ? static_cast<std::uint64_t>(*size) / kRecordSize : 0);
  while (true) {
    std::size_t records = 0;
    if (const ExitCode failed = input.ReadBlock(records)) {
      return failed;
    }
    if (records == 0) {
      break;
    }
    for (std::size_t slot = 0; slot < records; ++slot) {
      check.Prefetch(input.Record(slot));
    }
    for (std::size_t slot = 0; slot < records; ++slot) {
      writer.Write(check.Next(input.Record(slot)));
    }
  }
  writer.Write(check.Finish(static_cast<std::uint64_t>(input.size())));
  writer.Summary(check.tally());
  found = found || check.tally().total() > 0;
  return kExportSuccess;
}

}  // namespace

FindingWriter::FindingWriter(Output& out, const ExportOptions& options)
    : out_(out), options_(options), csv_(MakeCsvDialect(options.delimiter, false)) {}

void FindingWriter::Begin() {
  if (options_.format == ExportFormat::kCsv) {
    if (options_.bom) {
      out_.Write("\xEF\xBB\xBF");
    }
    if (options_.header) {
      const char d = csv_.delimiter;
      text_.clear();
      Append(text_, "Path", d, "Record", d, "Field", d, "Offset", d, "Kind", d, "Detail");
      out_.Write(text_);
      out_.EndLine();
    }
  }
  if (options_.format == ExportFormat::kJson) {
    out_.Write("{\"Findings\":[");
  }
}

// The path and the starts of the lines as each format writes them, made
// once a file, in UTF-8.
void FindingWriter::StartFile(std::string_view host_path) {
  const std::string path = HostNameUtf8(host_path);
  path_.clear();
  switch (options_.format) {
    case ExportFormat::kCsv:
      AppendCsv(path, csv_, path_);
      record_start_ = path_ + csv_.delimiter;
      file_start_ = record_start_;
      break;
    case ExportFormat::kJson:
    case ExportFormat::kJsonLines:
      path_ = "{\"Path\":";
      AppendJson(path, path_);
      record_start_ = path_ + ",\"Record\":";
      file_start_ = record_start_ + "null";
      break;
    default:
      path_ = path;
      record_start_ = path_ + ": record ";
      record_end_ = ": ";
      file_start_ = path_ + ": ";
      break;
  }
}

// A line is its start, which names the path and the record, made once for
// all of a record's findings; then its tail, which says the finding.
void FindingWriter::Write(std::span<const Finding> findings) {
  if (findings.empty()) {
    return;
  }
  if (findings[0].record == 0) {
    start_ = file_start_;
  } else {
    start_ = record_start_;
    Append(start_, findings[0].record, record_end_);
  }
  for (const Finding& finding : findings) {
    if (options_.format == ExportFormat::kJson) {
      out_.Write(findings_ == 0 ? "\n" : ",\n");
    }
    ++findings_;
    out_.Write(start_);
    if (!IsByteFinding(finding.kind)) {
      text_.clear();
      AppendTail(finding, text_);
      out_.Write(text_);
      continue;
    }
    // Most findings of a damaged file are of a length, a flag or a code,
    // which say nothing but their field and its byte: each such tail is
    // made the first time it occurs, and copied after that.
    const auto field = static_cast<std::size_t>(finding.field - std::begin(record_layout::kFields));
    std::string& tail = byte_tails_[field * 256 + finding.value];
    if (tail.empty()) {
      AppendTail(finding, tail);
    }
    out_.Write(tail);
  }
}

// What a line says after its path and record, line end included. Names,
// kinds and details need no escapes in JSON: they are printable ASCII
// without quotes or backslashes.
void FindingWriter::AppendTail(const Finding& finding, std::string& to) {
  const std::string_view kind = FindingName(finding.kind);
  switch (options_.format) {
    case ExportFormat::kCsv:
      to += csv_.delimiter;
      AppendCsv(FindingPlace(finding), csv_, to);
      Append(to, csv_.delimiter, finding.offset, csv_.delimiter, kind, csv_.delimiter);
      detail_.clear();
      AppendFindingDetail(finding, detail_);
      AppendCsv(detail_, csv_, to);
      break;
    case ExportFormat::kJson:
    case ExportFormat::kJsonLines:
      if (finding.field == nullptr) {
        to += ",\"Field\":null";
      } else {
        Append(to, ",\"Field\":\"", finding.field->name, '"');
      }
      Append(to, ",\"Offset\":", finding.offset, ",\"Kind\":\"", kind, "\",\"Detail\":\"");
      AppendFindingDetail(finding, to);
      to += "\"}";
      break;
    default:
      const std::string_view place = finding.record == 0 ? "file" : FindingPlace(finding);
      Append(to, place, " at ", finding.offset, ": ", kind, ": ");
      AppendFindingDetail(finding, to);
      break;
  }
  if (options_.format != ExportFormat::kJson) {
    to += out_.line_end();
  }
}

void FindingWriter::Summary(const FindingTally& tally) {
  switch (options_.format) {
    case ExportFormat::kCsv:
      return;  // a table of findings only
    case ExportFormat::kJson:
      SummaryJson(path_, tally, text_);
      summaries_.push_back(text_);
      return;
    case ExportFormat::kJsonLines:
      SummaryJson(path_, tally, text_);
      break;
    default:
      SummaryText(path_, tally, text_);
      break;
  }
  text_ += '\n';
  out_.Write(text_);
}

void FindingWriter::End() {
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

ExitCode CheckFiles(Output& out, const ExportOptions& options, const OutputFile* output) {
  FindingWriter writer(out, options);
  writer.Begin();
  ExitCode failed;
  bool found = false;
  for (const std::string& name : options.files) {
    if (const ExitCode code = CheckFile(name, output, writer, found)) {
      failed = code;
    }
  }
  writer.End();
  if (failed) {
    return failed;
  }
  return found ? kCheckFoundSomething : kExportSuccess;
}

}  // namespace vintrell
