// Records -> export -> import -> the same bytes. Arbitrary records are
// written by the exporter's record writers with Raw, as JSON Lines, JSON
// and CSV (in every delimiter, name style and line end the first bytes
// choose), and read back by the importer's readers: each row must give
// back its record byte for byte, with no problem said.
//
// The first two bytes choose the options; the rest are records (the last
// one padded with zeros).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "import/csv_rows.h"
#include "import/json_rows.h"
#include "import/record_assembly.h"
#include "tests/string_sink.h"

namespace {

using namespace vintrell;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_import: %s\n", why);
  std::abort();
}

enum class Form : std::uint8_t { kJsonLines, kJson, kCsv };

std::string Exported(const std::vector<RecordBytes>& records, Form form, const RecordStyle& style,
                     bool crlf, bool bom) {
  StringSink sink;
  Output out(sink, ExitWithCode, crlf ? "\r\n" : "\n");
  if (bom) out.Write(kByteOrderMark);
  if (form == Form::kCsv) WriteCsvHeader(out, style);
  if (form == Form::kJson) out.Write("[");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ForumRecord record(records[i]);
    if (form == Form::kCsv) {
      WriteCsvRecord(out, record, i + 1, style);
      continue;
    }
    if (form == Form::kJson && i != 0) out.Write(",");
    WriteJsonRecord(out, record, i + 1, style);
    out.EndLine();
  }
  if (form == Form::kJson) out.Write("]");
  out.Finish();
  return sink.text;
}

void CheckRoundTrip(const std::vector<RecordBytes>& records, Form form, const RecordStyle& style,
                    bool crlf, bool bom) {
  const std::string text = Exported(records, form, style, crlf, bom);
  TextInput input(text);
  JsonRows json(input, form == Form::kJson);
  CsvRows csv(input);
  RowReader* reader = &json;
  if (form == Form::kCsv) {
    if (!csv.ReadHeader().empty() || !csv.unknown_names().empty()) Fail("CSV header refused");
    reader = &csv;
  }
  RecordAssembly assembly(style.page);
  ImportRow row;
  std::string problem;
  std::vector<ValueProblem> problems;
  RecordBytes built{};
  for (const RecordBytes& record : records) {
    if (reader->Next(row, problem) != RowStatus::kRow) Fail("a row was not read back");
    if (!row.unknown.empty()) Fail("a column was not known");
    problems.clear();
    assembly.Build(row, built, problems);
    if (!problems.empty()) Fail("a value of the export was refused");
    if (built != record) Fail("a record came back otherwise");
  }
  if (reader->Next(row, problem) != RowStatus::kEnd) Fail("more rows than records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  const std::uint8_t dialect = data[1];
  data += 2;
  size -= 2;
  std::vector<RecordBytes> records((size + kRecordSize - 1) / kRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t start = i * kRecordSize;
    const std::size_t count = std::min(kRecordSize, size - start);
    std::memcpy(records[i].data(), data + start, count);
  }
  constexpr CodePage kPages[] = {CodePage::kCp437, CodePage::kCp850, CodePage::kCp852,
                                 CodePage::kCp865, CodePage::kCp866, CodePage::kLatin1};
  constexpr char kDelimiters[] = {',', ';', '\t', ' ', '|', ':', '#', '!'};
  RecordStyle style;
  style.columns = DefaultColumns(true);
  style.page = kPages[choice % 6];
  style.names = (choice & 0x10) != 0 ? NameStyle::kSnake : NameStyle::kAsLabelled;
  style.csv = MakeCsvDialect(kDelimiters[dialect & 7], false);
  const bool crlf = (dialect & 0x08) != 0;
  const bool bom = (dialect & 0x10) != 0;
  for (const Form form : {Form::kJsonLines, Form::kJson, Form::kCsv}) {
    CheckRoundTrip(records, form, style, crlf, bom);
  }
  return 0;
}
