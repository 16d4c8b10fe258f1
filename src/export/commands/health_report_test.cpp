#include "export/commands/health_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/record_builder.h"
#include "tests/string_sink.h"

namespace vintrell {
namespace {

using record_layout::FieldKind;
using record_layout::kFields;

// The longest line of every kind of finding, through every format: the
// largest record numbers and file size, every text run on to the record's
// end over control bytes of more values than a detail lists, a GO word of
// bytes shown as hex and cut short, a long path of characters that take
// most room to write. Each detail must come out whole, a line a finding.
TEST(HealthReportTest, TheLongestFindingsComeOutWholeInEveryFormat) {
  RecordBytes bytes;
  for (std::size_t at = 0; at < kRecordSize; ++at) {
    SetByte(bytes, at, static_cast<std::uint8_t>(1 + at % 31));
  }
  for (const auto& field : kFields) {
    if (field.kind == FieldKind::kText) {
      SetByte(bytes, field.place.offset, 255);
    }
  }
  constexpr std::uint64_t kLast = ~std::uint64_t{0};
  GoWordRegister go_words;
  std::vector<RecordFindings> batches(3);
  CheckRecord(ForumRecord(bytes), kLast - 1, go_words, batches[0]);
  CheckRecord(ForumRecord(bytes), kLast, go_words, batches[1]);
  CheckFileSize(kLast, batches[2]);
  ASSERT_EQ(batches[1].back().kind, FindingKind::kSharedGoWord);

  const std::string path = "/" + std::string(300, '\x01') + "\"\\,;.db";
  for (const ExportFormat format :
       {ExportFormat::kText, ExportFormat::kJsonLines, ExportFormat::kJson, ExportFormat::kCsv}) {
    ExportOptions options;
    options.format = format;
    StringSink sink;
    Output out(sink, ExitWithCode, "\n");
    FindingWriter writer(out, options);
    writer.Begin();
    writer.StartFile(path);
    std::size_t findings = 0;
    for (const RecordFindings& batch : batches) {
      writer.Write(batch);
      findings += batch.size();
    }
    writer.End();
    const std::string& text = sink.text;
    std::size_t lines = 0;
    for (const char c : text) {
      lines += c == '\n' ? 1 : 0;
    }
    // JSON: the findings, the summaries' key and the end; CSV: the header.
    const std::size_t frame = format == ExportFormat::kJson  ? 3
                              : format == ExportFormat::kCsv ? 1
                                                             : 0;
    EXPECT_EQ(lines, findings + frame) << static_cast<int>(format);
    for (const RecordFindings& batch : batches) {
      for (const Finding& finding : batch) {
        std::string detail;
        AppendFindingDetail(finding, detail);
        EXPECT_NE(text.find(detail), std::string::npos) << static_cast<int>(format) << detail;
      }
    }
  }
}

}  // namespace
}  // namespace vintrell
