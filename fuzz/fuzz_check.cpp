// The health check over arbitrary records: its rules, whose word-at-a-time
// scans are held against a plain count of each rule, and --check's finding
// writer in every format, through the calls the program makes.
//
// The first byte chooses the format, the delimiter and the CSV options;
// the rest is the file, read as whole records and bytes left over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_health.h"
#include "export/commands/health_report.h"
#include "tests/record_builder.h"
#include "tests/string_sink.h"

namespace {

using namespace vintrell;

// abort() ends the process, which libFuzzer takes as a crash and keeps the input for, so a broken
// rule is reported like a memory error would be.
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_check: %s\n", why);
  std::abort();
}

void Require(bool holds, const char* why) {
  if (!holds) {
    Fail(why);
  }
}

// The check's findings of `record`, against the rules counted byte by byte.
void CheckHealth(const RecordBytes& bytes, std::uint64_t number, GoWordRegister& go_words) {
  RecordFindings findings;
  const bool found = CheckRecord(ForumRecord(bytes), number, go_words, findings);
  Require(found == !findings.empty(), "check: found and findings disagree");
  // One counter for each byte of the record. A control byte the check misses leaves 0 here and one
  // it reports twice leaves 2, so both fail the comparison with 1 below.
  std::vector<std::size_t> control(kRecordSize, 0);
  for (const Finding& finding : findings) {
    Require(finding.record == number && finding.offset < kRecordSize, "check: out of the record");
    std::string detail;
    AppendFindingDetail(finding, detail);
    Require(!detail.empty(), "check: empty detail");
    for (const char c : detail) {
      Require(c >= 0x20 && c < 0x7F && c != '"' && c != '\\', "check: detail not plain ASCII");
    }
    // A run of control bytes is one finding: each byte of it counts.
    if (finding.kind == FindingKind::kControlByte) {
      Require(finding.offset == finding.run.offset && finding.run.size == finding.value,
              "check: control run");
      for (std::size_t at = finding.run.offset; at < finding.run.offset + finding.run.size; ++at) {
        ++control[at];
      }
    }
  }
  for (const record_layout::FieldDescription& field : record_layout::kFields) {
    if (field.kind != record_layout::FieldKind::kText) continue;
    // The first byte of a text field is its length, so a field of 13 bytes has room for 12 of
    // text.
    const std::size_t room = field.place.size - 1;
    const std::size_t length = bytes[field.place.offset];
    const std::size_t first = field.place.offset + 1;
    // The length byte can say up to 255 whatever the field's size, so the text is taken to end at
    // the room. Without the min the loop would run into the next fields.
    for (std::size_t at = first; at < first + std::min(length, room); ++at) {
      const bool is_control = bytes[at] < 0x20 || bytes[at] == 0x7F;
      Require(control[at] == (is_control ? 1u : 0u), "check: control bytes");
    }
    std::size_t behind = 0;
    // Bytes of the field behind the text that are not zero. With room 12 and length 5 these are
    // the last 7 bytes; with a length of 12 or more the loop does not run.
    for (std::size_t at = first + length; length < room && at < first + room; ++at) {
      behind += bytes[at] != 0 ? 1 : 0;
    }
    // Stays 0 when the field has no such finding, so the comparison below also fails when leftover
    // bytes go unreported.
    std::size_t said = 0;
    for (const Finding& finding : findings) {
      if (finding.field == &field && finding.kind == FindingKind::kBytesPastLength) {
        said = finding.value;
      }
      if (finding.field == &field && finding.kind == FindingKind::kLengthPastRoom) {
        Require(length > room && finding.value == length, "check: length past room");
      }
    }
    Require(said == behind, "check: bytes past the length");
  }
  // Bytes in the runs UncoveredRuns() names belong to no single field, so their findings are added
  // up and compared as one total for the record.
  std::size_t unread = 0;
  for (const FieldPlace run : UncoveredRuns()) {
    for (std::size_t at = run.offset; at < run.offset + run.size; ++at) {
      unread += bytes[at] != 0 ? 1 : 0;
    }
  }
  std::size_t said = 0;
  for (const Finding& finding : findings) {
    if (finding.kind == FindingKind::kUnreadBytes) said += finding.value;
  }
  Require(said == unread, "check: unread bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  constexpr ExportFormat kFormats[] = {ExportFormat::kText, ExportFormat::kJsonLines,
                                       ExportFormat::kJson, ExportFormat::kCsv};
  constexpr char kDelimiters[] = {',', ';', '\t', '|', ' ', '-', ':', '"'};
  ExportOptions options;
  // Bits 0 and 1 are the format, bits 2 to 4 the delimiter, then one bit each for the byte order
  // mark and for leaving out the header. For example 0x47 gives CSV, the delimiter ';', no mark
  // and no header.
  options.format = kFormats[data[0] & 3];
  options.delimiter = kDelimiters[(data[0] >> 2) & 7];
  options.bom = (data[0] & 32) != 0;
  options.header = (data[0] & 64) == 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  // At most 16 records, which bounds the time one input can take.
  const std::size_t records = std::min<std::size_t>(file.size() / kRecordSize, 16);

  GoWordRegister go_words;
  StringSink sink;
  Output out(sink, ExitWithCode, options.format == ExportFormat::kCsv ? "\r\n" : "\n");
  FindingWriter writer(out, options);
  writer.Begin();
  writer.StartFile("fuzz.db");
  // The same records go two ways: through CheckHealth with the register above, and through
  // FileCheck, whose findings are the ones written and counted.
  FileCheck check(records);
  std::vector<RecordBytes> kept(records);
  for (std::size_t i = 0; i < records; ++i) {
    std::memcpy(kept[i].data(), file.data() + i * kRecordSize, kRecordSize);
    CheckHealth(kept[i], i + 1, go_words);
    writer.Write(check.Next(ForumRecord(kept[i])));
  }
  // The size is built from the records really passed on, not from the input's size. An input of 18
  // records and 10 bytes is finished as 16 records and 10 bytes, so that the cap does not look
  // like missing records.
  writer.Write(check.Finish(records * kRecordSize + file.size() % kRecordSize));
  writer.Summary(check.tally());
  writer.End();

  // A line a finding, in every format; besides them the summary, CSV's
  // header and JSON's frame.
  std::size_t lines = 0;
  for (const char c : sink.text) {
    lines += c == '\n' ? 1 : 0;
  }
  // The tally is taken after Finish, so findings about the file as a whole are counted along with
  // those of its records.
  const std::uint64_t findings = check.tally().total();
  switch (options.format) {
    case ExportFormat::kCsv:
      Require(lines == findings + (options.header ? 1 : 0), "CSV: a row a finding");
      break;
    case ExportFormat::kJson:
      // The frame takes 4 lines around an empty list and 5 around one with findings.
      Require(lines == findings + (findings == 0 ? 4 : 5), "JSON: a line a finding");
      Require(sink.text.substr(0, 13) == "{\"Findings\":[" &&
                  sink.text.substr(sink.text.size() - 4) == "\n]}\n",
              "JSON: the document's frame");
      break;
    default:
      Require(lines == findings + 1, "a line a finding and the summary");
      break;
  }
  return 0;
}
