// The exporter's record writers over arbitrary records, in every format and
// with every option: each output must be UTF-8 and parse back as its format
// says, with the columns asked for, and Raw must give back the record.
//
// The first bytes choose the options; the rest are records (the last one
// padded with zeros). The same records go through the health check, whose
// word-at-a-time scans are held against a plain count of each rule, and
// whose details must be what its JSON and CSV writers take them for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_options.h"
#include "export/health_check.h"
#include "export/record_writers.h"
#include "export/sql_document.h"
#include "tests/hex.h"
#include "tests/record_builder.h"
#include "tests/string_sink.h"
#include "text/code_page.h"

namespace {

using namespace vintrell;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_export: %s\n", why);
  std::abort();
}

void Require(bool holds, const char* why) {
  if (!holds) Fail(why);
}

// A strict JSON reader that checks only form, and collects the keys and
// string values of the top-level objects it reads.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // One value; fills `keys` and `strings` with a top-level object's members.
  void Value(std::vector<std::string>* keys = nullptr,
             std::vector<std::string>* strings = nullptr) {
    Require(at_ < text_.size(), "JSON: value missing");
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      if (Take('}')) return;
      do {
        std::string key = String();
        Require(Take(':'), "JSON: colon missing");
        if (keys != nullptr) keys->push_back(key);
        if (strings != nullptr && at_ < text_.size() && text_[at_] == '"') {
          strings->push_back(String());
        } else {
          if (strings != nullptr) strings->emplace_back();
          Value();
        }
      } while (Take(','));
      Require(Take('}'), "JSON: object not closed");
    } else if (c == '[') {
      ++at_;
      if (Take(']')) return;
      do {
        Skip();
        Value();
        Skip();
      } while (Take(','));
      Skip();
      Require(Take(']'), "JSON: array not closed");
    } else if (c == '"') {
      String();
    } else if (Word("true") || Word("false") || Word("null")) {
    } else {
      Require(c >= '0' && c <= '9', "JSON: not a value");
      Require(
          c != '0' || at_ + 1 >= text_.size() || !(text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9'),
          "JSON: leading zero");
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    }
  }

  std::string String() {
    Require(Take('"'), "JSON: string expected");
    std::string value;
    while (true) {
      Require(at_ < text_.size(), "JSON: string not closed");
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return value;
      Require(c >= 0x20, "JSON: raw control byte in a string");
      if (c != '\\') {
        value += static_cast<char>(c);
        continue;
      }
      Require(at_ < text_.size(), "JSON: escape cut");
      const char e = text_[at_++];
      if (e == 'u') {
        Require(at_ + 4 <= text_.size(), "JSON: \\u cut");
        unsigned point = 0;
        for (int k = 0; k < 4; ++k) {
          const char h = text_[at_++];
          const int digit = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
          Require(digit >= 0, "JSON: bad \\u digit");
          point = point * 16 + static_cast<unsigned>(digit);
        }
        Require(point < 0x80, "JSON: only control bytes need \\u");
        value += static_cast<char>(point);
      } else {
        const std::string_view from = "\"\\/bfnrt";
        const std::string_view to = "\"\\/\b\f\n\r\t";
        const std::size_t which = from.find(e);
        Require(which != std::string_view::npos, "JSON: bad escape");
        value += to[which];
      }
    }
  }

  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Skip() {
    while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == ' ')) ++at_;
  }

 private:
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The column names a header or an object has for these columns.
std::vector<std::string> Names(const ColumnList& columns, bool codes) {
  std::vector<std::string> names;
  for (const ColumnId id : columns.view()) {
    names.emplace_back(ColumnName(id));
    if (codes && IsFieldColumn(id) && ColumnField(id).kind != record_layout::FieldKind::kText &&
        ColumnField(id).kind != record_layout::FieldKind::kFlag &&
        ColumnField(id).kind != record_layout::FieldKind::kCount) {
      names.push_back(std::string(ColumnName(id)) + "Code");
    }
  }
  return names;
}

std::size_t IndexOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return names.size();
}

// Reads CSV rows with `delimiter`, strictly: a field holding the delimiter,
// a quote, CR, LF or TAB must be quoted.
std::vector<std::vector<std::string>> CsvRows(std::string_view csv, char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < csv.size()) {
    std::vector<std::string> row;
    while (true) {
      std::string field;
      if (at < csv.size() && csv[at] == '"') {
        ++at;
        while (true) {
          Require(at < csv.size(), "CSV: quote not closed");
          if (csv[at] == '"') {
            if (at + 1 < csv.size() && csv[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field += csv[at++];
        }
      } else {
        while (at < csv.size() && csv[at] != delimiter && csv[at] != '\r') {
          const char c = csv[at++];
          Require(c != '"' && c != '\n' && c != '\t', "CSV: unquoted quote, LF or TAB");
          field += c;
        }
      }
      row.push_back(field);
      if (at < csv.size() && csv[at] == delimiter) {
        ++at;
        continue;
      }
      Require(csv.substr(at, 2) == "\r\n", "CSV: row not ended by CR LF");
      at += 2;
      break;
    }
    rows.push_back(row);
  }
  return rows;
}

// Reads the row at the start of `line`, "(" to its ")", and its values:
// numbers and string literals joined by ||. Sets `used` to its length.
std::vector<std::string> SqlValues(std::string_view line, std::size_t& used) {
  Require(!line.empty() && line[0] == '(', "SQL: row expected");
  std::size_t at = 1;
  std::vector<std::string> values;
  while (true) {
    std::string value;
    if (at < line.size() && line[at] == '\'') {
      while (true) {
        ++at;
        while (true) {
          Require(at < line.size(), "SQL: literal not closed");
          if (line[at] == '\'') {
            if (at + 1 < line.size() && line[at + 1] == '\'') {
              value += '\'';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          value += line[at++];
        }
        if (line.substr(at, 4) != " || ") break;
        at += 4;
        Require(at < line.size() && line[at] == '\'', "SQL: || without a literal");
      }
    } else {
      while (at < line.size() && line[at] >= '0' && line[at] <= '9') value += line[at++];
      Require(!value.empty(), "SQL: value expected");
    }
    values.push_back(value);
    if (at < line.size() && line[at] == ',') {
      ++at;
      continue;
    }
    Require(at < line.size() && line[at] == ')', "SQL: row not closed");
    used = at + 1;
    return values;
  }
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  Require(at == text.size(), "output does not end with a line end");
  return lines;
}

// The check's findings of `record`, against the rules counted byte by byte.
void CheckHealth(const RecordBytes& bytes, std::uint64_t number, GoWordRegister& go_words) {
  RecordFindings findings;
  const bool found = CheckRecord(ForumRecord(bytes), number, go_words, findings);
  Require(found == !findings.empty(), "check: found and findings disagree");
  std::vector<std::size_t> control(kRecordSize, 0);
  for (const Finding& finding : findings) {
    Require(finding.record == number && finding.offset < kRecordSize, "check: out of the record");
    std::string detail;
    AppendFindingDetail(finding, detail);
    Require(!detail.empty() && detail.size() <= kMaxDetailSize, "check: detail size");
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
    const std::size_t room = field.place.size - 1;
    const std::size_t length = bytes[field.place.offset];
    const std::size_t first = field.place.offset + 1;
    for (std::size_t at = first; at < first + std::min(length, room); ++at) {
      const bool is_control = bytes[at] < 0x20 || bytes[at] == 0x7F;
      Require(control[at] == (is_control ? 1u : 0u), "check: control bytes");
    }
    std::size_t behind = 0;
    for (std::size_t at = first + length; length < room && at < first + room; ++at) {
      behind += bytes[at] != 0 ? 1 : 0;
    }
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
  if (size < 4) return 0;
  constexpr char kDelimiters[] = {',', ';', '\t', '|', ' ', '\'', '=', '-', ':', '\\'};
  const int format = data[0] & 3;  // jsonl, json, csv, sql
  const bool guard = (data[0] & 4) != 0;
  const bool raw = (data[0] & 8) != 0;
  const bool chosen = (data[0] & 16) != 0;
  ExportOptions sql_options;  // -f sql's rows per INSERT, 1 to 8
  sql_options.format = ExportFormat::kSql;
  sql_options.table = "t";
  sql_options.batch = 1 + static_cast<std::size_t>(data[0] >> 5);
  RecordStyle style;
  style.page = static_cast<CodePage>(data[1] % 6);  // every page of the files' texts
  style.csv = MakeCsvDialect(kDelimiters[data[2] % std::size(kDelimiters)], guard);
  if (chosen) {  // some columns in some order, each once
    style.columns = ColumnList{};
    for (std::size_t k = 0; k < 1 + data[3] % kColumnCount; ++k) {
      ColumnId id = static_cast<ColumnId>((data[3] * 7 + k * (1 + data[2] % 13)) % kColumnCount);
      while (style.columns.Has(id)) id = static_cast<ColumnId>((id + 1) % kColumnCount);
      style.columns.Add(id);
    }
  } else {
    style.columns = DefaultColumns(raw);
  }
  std::vector<RecordBytes> records;
  for (std::size_t at = 4; at < size && records.size() < 16; at += kRecordSize) {
    RecordBytes record{};
    std::memcpy(record.data(), data + at, std::min(kRecordSize, size - at));
    records.push_back(record);
  }

  GoWordRegister go_words;
  for (std::size_t i = 0; i < records.size(); ++i) CheckHealth(records[i], i + 1, go_words);

  StringSink sink;
  Output out(sink, ExitWithCode, format == 2 ? "\r\n" : "\n");
  const std::vector<std::string> names = Names(style.columns, format >= 2);
  const std::size_t raw_index = IndexOf(names, "Raw");
  if (format == 1) out.Write('[');
  if (format == 2) WriteCsvHeader(out, style);
  SqlDocument sql(out, sql_options, style);
  if (format == 3) sql.Open();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ForumRecord record(records[i]);
    if (format == 0) {
      WriteJsonRecord(out, record, i + 1, style);
      out.EndLine();
    } else if (format == 1) {
      out.Write(i == 0 ? "\n" : ",\n");
      WriteJsonRecord(out, record, i + 1, style);
    } else if (format == 2) {
      WriteCsvRecord(out, record, i + 1, style);
    } else {
      sql.Add(record, i + 1);
    }
  }
  if (format == 1) {
    out.Write(records.empty() ? "]" : "\n]");
    out.EndLine();
  }
  if (format == 3) sql.Close(true);
  out.Finish();
  const std::string& text = sink.text;
  Require(IsUtf8(text), "output is not UTF-8");

  if (format == 1) {
    JsonReader reader(text);
    reader.Value();
    Require(reader.Take('\n') && reader.AtEnd(), "JSON: bytes after the array");
  }
  if (format == 0) {
    const std::vector<std::string_view> lines = Lines(text);
    Require(lines.size() == records.size(), "JSON: one line a record");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::string> keys;
      std::vector<std::string> strings;
      JsonReader reader(lines[i]);
      reader.Value(&keys, &strings);
      Require(reader.AtEnd(), "JSON: bytes after the object");
      Require(keys == names, "JSON: keys are not the columns");
      if (raw_index < names.size()) Require(strings[raw_index] == Hex(records[i]), "JSON: Raw");
    }
  } else if (format == 2) {
    const auto rows = CsvRows(text, style.csv.delimiter);
    Require(rows.size() == records.size() + 1, "CSV: a header and a row a record");
    Require(rows[0] == names, "CSV: header is not the columns");
    for (std::size_t i = 1; i < rows.size(); ++i) {
      Require(rows[i].size() == names.size(), "CSV: a field a column");
      if (raw_index < names.size()) Require(rows[i][raw_index] == Hex(records[i - 1]), "CSV: Raw");
    }
  } else if (format == 3) {
    Require(text.find('\0') == std::string::npos, "SQL: a NUL");
    Require(text.find("\r\n") == std::string::npos, "SQL: CR LF, which SQLite's shell drops");
    // The comment on what a database needs, BEGIN, the CREATE TABLE; then
    // INSERTs that name the columns, of `batch` rows each but the last.
    std::string_view rest = text;
    while (rest.starts_with("-- ")) {
      const std::size_t end = rest.find('\n');
      Require(end != std::string_view::npos, "SQL: comment not ended");
      rest.remove_prefix(end + 1);
    }
    const std::size_t body = rest.find("\n);\n");
    Require(rest.starts_with("BEGIN;\nCREATE TABLE \"t\" (\n") && body != std::string::npos,
            "SQL: no CREATE TABLE");
    rest.remove_prefix(body + 4);
    Require(rest.ends_with("COMMIT;\n"), "SQL: no COMMIT");
    rest.remove_suffix(8);
    std::string insert = "INSERT INTO \"t\" (";
    for (std::size_t i = 0; i < names.size(); ++i) {
      insert += (i == 0 ? "\"" : ",\"") + names[i] + "\"";
    }
    insert += ") VALUES\n";
    std::size_t count = 0;
    std::size_t in_batch = 0;
    while (!rest.empty()) {
      if (in_batch == 0) {
        Require(rest.starts_with(insert), "SQL: INSERT does not name the columns");
        rest.remove_prefix(insert.size());
      }
      std::size_t used = 0;
      const std::vector<std::string> values = SqlValues(rest, used);
      Require(count < records.size() && values.size() == names.size(), "SQL: a value a column");
      if (raw_index < names.size()) Require(values[raw_index] == Hex(records[count]), "SQL: Raw");
      ++count;
      ++in_batch;
      const std::string_view after = rest.substr(used, 2);
      Require(after == ",\n" || after == ";\n", "SQL: row not followed by , or ;");
      if (after == ";\n") {
        Require(in_batch == sql_options.batch || count == records.size(), "SQL: a short INSERT");
        in_batch = 0;
      } else {
        Require(in_batch < sql_options.batch, "SQL: an INSERT of more rows than the batch");
      }
      rest.remove_prefix(used + 2);
    }
    Require(in_batch == 0, "SQL: the last INSERT not ended");
    Require(count == records.size(), "SQL: a row a record");
  }

  // A text of any length, written in pieces: the whole input as one text.
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  StringSink pieces;
  Output piece_out(pieces, ExitWithCode);
  WriteJsonString(piece_out, whole, style.page);
  piece_out.Write('\n');
  piece_out.Finish();
  JsonReader reader(pieces.text);
  reader.String();
  Require(reader.Take('\n') && reader.AtEnd() && IsUtf8(pieces.text), "JSON: a long string");
  StringSink csv_piece;
  Output csv_out(csv_piece, ExitWithCode);
  WriteCsvField(csv_out, whole, style.page, style.csv);
  csv_out.EndLine();
  csv_out.Finish();
  const auto rows = CsvRows(csv_piece.text, style.csv.delimiter);
  Require(rows.size() == 1 && rows[0].size() == 1 && IsUtf8(csv_piece.text), "CSV: a long field");
  return 0;
}
