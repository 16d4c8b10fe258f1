// What the page asks of the health check: the Health line's summary of the
// open file, and the findings of the chosen forum, each from the check's
// own code, so that the page says what vintrell-export --check says.
// Answers are JSON, read back as page_queries.cpp's are.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "check/file_health.h"
#include "check/health_check.h"
#include "page_file.h"

namespace {

using vintrell::Finding;
using vintrell::RecordFindings;

// {"kind":..,"field":..,"offset":..,"size":..,"detail":..}: the field's
// name, or null for bytes no field reads and for the file; offset and size
// the bytes concerned, from the record's start (the file's, for the
// file's own). Names and details are printable ASCII without quotes or
// backslashes.
void AppendFinding(const Finding& finding, std::string& to) {
  const vintrell::ByteRange bytes = vintrell::FindingBytes(finding);
  to += "{\"kind\":\"";
  to += vintrell::FindingName(finding.kind);
  to += "\",\"field\":";
  to += finding.field == nullptr ? "null" : "\"" + std::string(finding.field->name) + "\"";
  to += ",\"offset\":" + std::to_string(bytes.offset) + ",\"size\":" + std::to_string(bytes.size) +
        ",\"detail\":\"";
  vintrell::AppendFindingDetail(finding, to);
  to += "\"}";
}

void AppendFindings(std::span<const Finding> findings, std::string& to) {
  to += '[';
  for (const Finding& finding : findings) {
    if (to.back() != '[') to += ',';
    AppendFinding(finding, to);
  }
  to += ']';
}

// Finishes `check` of every record and writes the open file's health, as
// the Health line reads it:
// {"records":N,"recordsWithFindings":M,"recordsWithBrokenStructure":B,
// "looksLikeForumFile":true,"findings":T,
// "byKind":{"length-past-room":..,...},"fileFindings":[..]}, the last the
// file's own findings (bytes left over, no records). Nothing
// found is "findings":0.
void WriteHealth(vintrell::FileCheck& check) {
  const std::span<const Finding> file_findings = check.Finish(vintrell_page::PageFile().size());
  const vintrell::FindingTally& tally = check.tally();
  std::string& answer = vintrell_page::PageAnswer();
  answer =
      "{\"records\":" + std::to_string(tally.records) +
      ",\"recordsWithFindings\":" + std::to_string(tally.records_with_findings) +
      ",\"recordsWithBrokenStructure\":" + std::to_string(tally.records_with_broken_structure) +
      ",\"looksLikeForumFile\":" + (tally.LooksLikeForumFile() ? "true" : "false") +
      ",\"findings\":" + std::to_string(tally.total()) + ",\"byKind\":{";
  for (std::size_t kind = 0; kind < vintrell::kFindingKindCount; ++kind) {
    answer += kind == 0 ? "\"" : ",\"";
    answer += vintrell::FindingName(static_cast<vintrell::FindingKind>(kind));
    answer += "\":" + std::to_string(tally.by_kind[kind]);
  }
  answer += "},\"fileFindings\":";
  AppendFindings(file_findings, answer);
  answer += '}';
}

}  // namespace

extern "C" {

// The whole file's health at once, as WriteHealth says it.
EMSCRIPTEN_KEEPALIVE void vintrell_page_health() {
  const std::span<const unsigned char> file = vintrell_page::PageFile();
  vintrell::FileCheck check(file.size() / vintrell::kRecordSize);
  check.CheckMore(file, file.size() / vintrell::kRecordSize);
  WriteHealth(check);
}

// The same check in slices, which take a 2 s check of a million records out
// of the way of the table's queries: the page starts it on the whole file,
// asks for `records` more at a time until the answer is 1, then finishes
// it, which writes the answer and ends the check. A cancelled check is
// dropped; ending the worker ends an unfinished one.
EMSCRIPTEN_KEEPALIVE vintrell::FileCheck* vintrell_page_health_start() {
  return new vintrell::FileCheck(vintrell_page::PageFile().size() / vintrell::kRecordSize);
}

EMSCRIPTEN_KEEPALIVE int vintrell_page_health_step(vintrell::FileCheck* check,
                                                   std::size_t records) {
  return check->CheckMore(vintrell_page::PageFile(), records) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vintrell_page_health_finish(vintrell::FileCheck* check) {
  const std::unique_ptr<vintrell::FileCheck> ended(check);
  WriteHealth(*ended);
}

EMSCRIPTEN_KEEPALIVE void vintrell_page_health_drop(vintrell::FileCheck* check) {
  const std::unique_ptr<vintrell::FileCheck> dropped(check);
}

// The findings of record `index` (from 0) as a JSON array of findings, in
// the order --check writes them; [] for a sound record or no such record.
EMSCRIPTEN_KEEPALIVE void vintrell_page_record_health(std::size_t index) {
  std::string& answer = vintrell_page::PageAnswer();
  answer.clear();
  RecordFindings findings;
  // Asked before index + 1 is made, which a large index would wrap to 0.
  if (index < vintrell_page::PageFile().size() / vintrell::kRecordSize) {
    vintrell::CheckRecordOfFile(vintrell_page::PageFile(), std::uint64_t{index} + 1, findings);
  }
  AppendFindings(findings, answer);
}

}  // extern "C"
