// The exporter's record writers over arbitrary records, in every format and
// with every option: each output must be UTF-8 and parse back as its format
// says, with the columns asked for, and Raw must give back the record.
//
// The first bytes choose the options; the rest are records (the last one
// padded with zeros).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "export/formats/sql_document.h"
#include "export/formats/table_values.h"
#include "tests/hex.h"
#include "tests/record_builder.h"
#include "tests/string_sink.h"
#include "text/code_page.h"

namespace {

using namespace vintrell;

// Any broken expectation ends here. The abort makes libFuzzer keep the input that caused it.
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
  // Keeps a view, not a copy, so the text has to outlive the reader.
  explicit JsonReader(std::string_view text) : text_(text) {}

  // One value; fills `keys` and `strings` with a top-level object's members.
  void Value(std::vector<std::string>* keys = nullptr,
             std::vector<std::string>* strings = nullptr) {
    Require(at_ < text_.size(), "JSON: value missing");
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      // The empty object is taken here because the loop below demands a key after the brace and
      // after every comma.
      if (Take('}')) return;
      do {
        std::string key = String();
        Require(Take(':'), "JSON: colon missing");
        if (keys != nullptr) keys->push_back(key);
        if (strings != nullptr && at_ < text_.size() && text_[at_] == '"') {
          strings->push_back(String());
        } else {
          // A value that is not a string still adds an empty entry, so strings[i] stays the value
          // of keys[i] and an index found among the names can be used on both.
          if (strings != nullptr) strings->emplace_back();
          // Nested values are read without the vectors, which keeps their members out of the
          // top-level lists.
          Value();
        }
      } while (Take(','));
      Require(Take('}'), "JSON: object not closed");
    } else if (c == '[') {
      ++at_;
      // Tested before blanks are skipped, so an empty array has to be exactly []. Elsewhere in an
      // array, spaces and line feeds may stand around the elements; inside an object no blank is
      // accepted.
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
      // Numbers are plain runs of digits here: a sign, a fraction or an exponent makes the reading
      // fail, at this line or at whatever is expected next.
      Require(c >= '0' && c <= '9', "JSON: not a value");
      // 0 and 10 pass, 01 does not, as JSON forbids it.
      Require(
          c != '0' || at_ + 1 >= text_.size() || !(text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9'),
          "JSON: leading zero");
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    }
  }

  // Returns the string with its escapes undone, so that callers compare values and not spellings.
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
          // Either case of hex digit is accepted; -1 marks anything else and fails below.
          const int digit = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
          Require(digit >= 0, "JSON: bad \\u digit");
          point = point * 16 + static_cast<unsigned>(digit);
        }
        // Below 0x80 a code point is one byte of UTF-8, so the cast to char loses nothing. Other
        // characters are expected as raw UTF-8.
        Require(point < 0x80, "JSON: only control bytes need \\u");
        value += static_cast<char>(point);
      } else {
        // The two strings run in parallel: the letter n is at index 5 of the first, and index 5 of
        // the second is the line feed.
        const std::string_view from = "\"\\/bfnrt";
        const std::string_view to = "\"\\/\b\f\n\r\t";
        const std::size_t which = from.find(e);
        Require(which != std::string_view::npos, "JSON: bad escape");
        value += to[which];
      }
    }
  }

  bool AtEnd() const { return at_ == text_.size(); }
  // Moves on only when the byte matches, so a caller can use it to try for an optional byte as
  // well as to demand one.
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
  // Leaves the position alone on a mismatch, which lets Value() try true, false and null in turn
  // from the same place.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::string_view text_;
  // Index of the next byte not yet read.
  std::size_t at_ = 0;
};

// The column names a header or an object has for these columns.
std::vector<std::string> Names(const ColumnList& columns, bool codes) {
  std::vector<std::string> names;
  for (const ColumnId id : columns.view()) {
    names.emplace_back(ColumnName(id));
    // An enumerated field takes two places when codes is set: its name and, right behind it, the
    // name with "Code" added. IsFieldColumn comes first so that ColumnField is not asked about a
    // column that has no field.
    if (codes && IsFieldColumn(id) && ColumnField(id).kind != record_layout::FieldKind::kText &&
        ColumnField(id).kind != record_layout::FieldKind::kFlag &&
        ColumnField(id).kind != record_layout::FieldKind::kCount) {
      names.push_back(std::string(ColumnName(id)) + "Code");
    }
  }
  return names;
}

// Gives names.size() when the name is absent; callers compare with that before they use the index.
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
            // Inside quotes a doubled quote stands for one and a single quote ends the field.
            // Delimiters and line ends are ordinary bytes here.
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
          // With TAB as the delimiter the loop has already stopped in front of it, so a TAB seen
          // here is one that should have been quoted.
          Require(c != '"' && c != '\n' && c != '\t', "CSV: unquoted quote, LF or TAB");
          field += c;
        }
      }
      // Reached for an empty field too, so two delimiters in a row give an empty value and the
      // count of fields stays true.
      row.push_back(field);
      if (at < csv.size() && csv[at] == delimiter) {
        ++at;
        continue;
      }
      // Also refuses anything left behind a closing quote, as in "a"b, and a last row without its
      // line end.
      Require(csv.substr(at, 2) == "\r\n", "CSV: row not ended by CR LF");
      at += 2;
      break;
    }
    rows.push_back(row);
  }
  return rows;
}

// Reads the row of an INSERT at the start of `text`, from its "(" to its
// ")", and its values: numbers and string literals joined by ||. Sets
// `used` to its length.
std::vector<std::string> SqlValues(std::string_view text, std::size_t& used) {
  // For example (12,'it''s') gives the values 12 and it's, and sets used to 12, the length with
  // both parentheses.
  Require(!text.empty() && text[0] == '(', "SQL: row expected");
  std::size_t at = 1;
  std::vector<std::string> values;
  while (true) {
    std::string value;
    if (at < text.size() && text[at] == '\'') {
      while (true) {
        // Steps over the opening quote. Each turn of this loop reads one literal of a value joined
        // by ||, and adds its text to what the earlier ones gave: 'a' || 'b' reads as ab.
        ++at;
        while (true) {
          Require(at < text.size(), "SQL: literal not closed");
          if (text[at] == '\'') {
            if (at + 1 < text.size() && text[at + 1] == '\'') {
              value += '\'';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          value += text[at++];
        }
        if (text.substr(at, 4) != " || ") break;
        at += 4;
        // The position stays on the quote, since the next turn steps over it.
        Require(at < text.size() && text[at] == '\'', "SQL: || without a literal");
      }
    } else {
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') value += text[at++];
      // A value that is neither a literal nor digits ends up empty and fails here, NULL and
      // negative numbers included.
      Require(!value.empty(), "SQL: value expected");
    }
    values.push_back(value);
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    Require(at < text.size() && text[at] == ')', "SQL: row not closed");
    used = at + 1;
    return values;
  }
}

// Reads one COPY line's values, undoing its backslash forms.
std::vector<std::string> CopyValues(std::string_view line) {
  // Starts with one value because TABs separate values: two TABs make three, and an empty line is
  // one empty value.
  std::vector<std::string> values(1);
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    // A line feed cannot turn up here, as the text was split at them before. CR and NUL have to be
    // escaped or replaced by the writer.
    Require(c != '\r' && c != '\0', "COPY: a raw CR or NUL");
    if (c == '\t') {
      values.emplace_back();
      continue;
    }
    if (c != '\\') {
      values.back() += c;
      continue;
    }
    Require(++at < line.size(), "COPY: a backslash at the end");
    const char escaped = line[at];
    // PostgreSQL's \N for NULL is refused as well: every column is expected to have a value.
    Require(escaped == '\\' || escaped == 't' || escaped == 'n' || escaped == 'r',
            "COPY: an unknown backslash form");
    values.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : '\\';
  }
  return values;
}

// The lines are views into the text and come without their line feeds. An empty text gives no
// lines and passes.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  Require(at == text.size(), "output does not end with a line end");
  return lines;
}

// Checks the SQL a writer made of `records`: its frame, and a row of
// every value of each record, in INSERTs of at most `batch` rows or in one
// COPY.
void CheckSql(std::string_view text, SqlDialect dialect, std::size_t batch,
              const std::vector<RecordBytes>& records, const std::vector<std::string>& names) {
  const std::size_t raw_index = IndexOf(names, "Raw");
  Require(text.find('\0') == std::string::npos, "SQL: a NUL");
  Require(text.find("\r\n") == std::string::npos, "SQL: CR LF, which SQLite's shell drops");
  // The parenthesis that closes CREATE TABLE stands at the start of a line. What follows that line
  // is the data and then the COMMIT.
  const std::size_t body = text.find("\n)");
  Require(body != std::string::npos, "SQL: no CREATE TABLE");
  std::string_view rest = text.substr(text.find('\n', body + 1) + 1);
  Require(rest.ends_with("COMMIT;\n"), "SQL: no COMMIT");
  // 8 is the length of "COMMIT;\n".
  rest.remove_suffix(8);
  // Shared by the COPY and the INSERT reading below: the index of the record the next row must
  // hold. This is how the order of the rows is checked and not just their number.
  std::size_t count = 0;
  const auto check_row = [&](const std::vector<std::string>& values, std::string_view hex_lead) {
    Require(count < records.size() && values.size() == names.size(), "SQL: a value a column");
    if (raw_index < names.size()) {
      // Hex of the record's bytes, led in COPY by PostgreSQL's \x for bytea. The lead is compared
      // after CopyValues has undone the escapes, so in the output its backslash is doubled.
      Require(values[raw_index] == std::string(hex_lead) + Hex(records[count]), "SQL: Raw");
    }
    ++count;
  };
  if (dialect == SqlDialect::kPostgres && !records.empty()) {
    Require(rest.starts_with("COPY \"t\" (") && rest.ends_with("\n\\.\n"), "COPY: its frame");
    // Drops the end mark, a backslash, a dot and a line feed, but leaves the line feed of the last
    // row, which Lines() needs.
    rest.remove_suffix(3);
    const std::vector<std::string_view> lines = Lines(rest);
    for (std::size_t i = 1; i < lines.size(); ++i) check_row(CopyValues(lines[i]), "\\x");
  }
  while (dialect != SqlDialect::kPostgres && !rest.empty()) {
    const std::size_t head = rest.find(" VALUES\n");
    Require(rest.starts_with("INSERT INTO \"t\" (") && head != std::string_view::npos,
            "SQL: INSERT expected");
    // 8 is the length of " VALUES\n", which leaves the text at the first row's parenthesis.
    rest.remove_prefix(head + 8);
    // One turn a row, counted from 1 within this INSERT. With a batch of 3, seven records may come
    // as 3, 3 and 1.
    for (std::size_t rows = 1;; ++rows) {
      Require(rows <= batch, "SQL: more rows than the batch");
      std::size_t used = 0;
      check_row(SqlValues(rest, used), "");
      rest.remove_prefix(used);
      if (rest.starts_with(";\n")) break;
      Require(rest.starts_with(",\n"), "SQL: rows not joined by a comma");
      rest.remove_prefix(2);
    }
    // Drops the semicolon and line feed that ended the INSERT, so the next one, or the end, is at
    // the front.
    rest.remove_prefix(2);
  }
  // check_row refuses a row too many; this refuses a row too few.
  Require(count == records.size(), "SQL: a row a record");
}

// The values a library is given: one a column, Raw the record's bytes,
// texts UTF-8, and a NUL kept or made U+2400 as asked.
void CheckTableValues(const RecordStyle& style, const std::vector<RecordBytes>& records,
                      const std::vector<std::string>& names, bool nul_symbol) {
  const ValuePlan plan = PlanOf(style);
  // One object serves all the records, so each row is checked in full before the next call of Of.
  TableValues values(plan, nul_symbol);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ForumRecord record(records[i]);
    const std::span<const TableValue> row = values.Of(record, i + 1, style.source);
    Require(row.size() == names.size(), "table: a value a column");
    bool nul = false;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const TableValue& value = row[k];
      // Raw and Record are told by name because their values have a known type and content. Of the
      // others, the texts are checked.
      if (names[k] == "Raw") {
        Require(value.type == TableValue::Type::kBytes &&
                    value.text == std::string_view(reinterpret_cast<const char*>(records[i].data()),
                                                   kRecordSize),
                "table: Raw");
      } else if (names[k] == "Record") {
        Require(value.type == TableValue::Type::kNumber && value.number == std::int64_t(i) + 1,
                "table: Record");
      } else if (value.type == TableValue::Type::kText) {
        Require(IsUtf8(value.text), "table: a text not UTF-8");
        nul = nul || value.text.find('\0') != std::string_view::npos;
      }
    }
    // When the symbol is asked for, no NUL may remain in any text of the row. Otherwise it may
    // stay, but held_nul() has to say so.
    Require(!(nul && nul_symbol), "table: a NUL left");
    Require(!nul || values.held_nul(), "table: a NUL not told");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four bytes are options, so an input of exactly four is a run with no records, which the
  // writers must also get right.
  if (size < 4) return 0;
  constexpr char kDelimiters[] = {',', ';', '\t', '|', ' ', '\'', '=', '-', ':', '\\'};
  // jsonl, json, csv, SQL of each dialect, and a library's values.
  const int format = data[0] % 7;
  // These bits come from the same byte as the format. For example 42 is format 0, as 42 % 7 is 0,
  // and has the bits for guard and chosen set.
  const bool guard = (data[0] & 8) != 0;
  const bool raw = (data[0] & 16) != 0;
  const bool chosen = (data[0] & 32) != 0;
  ExportOptions csv_options;
  csv_options.bom = (data[0] & 64) != 0;
  csv_options.header = (data[0] & 128) == 0;
  RecordStyle style;
  style.page = static_cast<CodePage>(data[1] % 6);  // every page of the files' texts
  style.csv = MakeCsvDialect(kDelimiters[data[2] % std::size(kDelimiters)], guard);
  style.source = "in/forums.db";
  if (chosen) {  // some columns in some order, each once
    style.columns = ColumnList{};
    for (std::size_t k = 0; k < 1 + data[3] % kColumnCount; ++k) {
      // Starts at a place set by the input and moves on by a stride of 1 to 13. With data[3] = 2
      // and data[2] = 4 three columns are picked, from 14, 19 and 24, each modulo kColumnCount. A
      // column already taken gives way to the next free one; as no more than kColumnCount are
      // picked, there is one to find.
      ColumnId id = static_cast<ColumnId>((data[3] * 7 + k * (1 + data[2] % 13)) % kColumnCount);
      while (style.columns.Has(id)) id = static_cast<ColumnId>((id + 1) % kColumnCount);
      style.columns.Add(id);
    }
  } else {
    style.columns = DefaultColumns(raw);
  }
  std::vector<RecordBytes> records;
  for (std::size_t at = 4; at < size && records.size() < 16; at += kRecordSize) {
    // Zeroed first, so a last record cut short by the end of the input has zeros behind its bytes.
    RecordBytes record{};
    std::memcpy(record.data(), data + at, std::min(kRecordSize, size - at));
    records.push_back(record);
  }

  // The formats from 2 on carry the extra code columns and the JSON ones do not, so raw_index
  // below fits the layout of the format being read.
  const std::vector<std::string> names = Names(style.columns, format >= 2);
  if (format == 6) {
    CheckTableValues(style, records, names, (data[1] & 128) != 0);
    return 0;
  }
  StringSink sink;
  Output out(sink, ExitWithCode, format == 2 ? "\r\n" : "\n");
  const std::size_t raw_index = IndexOf(names, "Raw");
  ExportOptions sql;
  // CheckSql looks for exactly this name in the COPY and INSERT lines.
  sql.table = "t";
  sql.dialect = format == 4   ? SqlDialect::kPostgres
                : format == 5 ? SqlDialect::kMysql
                              : SqlDialect::kPortable;
  // From 1 to 5 rows, small enough that 16 records need several INSERTs.
  sql.batch = 1 + data[3] % 5;
  const std::unique_ptr<ExportWriter> writer = format <= 1 ? MakeJsonWriter(out, style, format == 1)
                                               : format == 2
                                                   ? MakeCsvWriter(out, style, csv_options)
                                                   : MakeSqlWriter(out, style, sql);
  std::uint64_t nul_rows = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Require(writer->Add(ForumRecord(records[i]), i + 1) == kExportSuccess, "a text format failed");
    // Counts a zero byte anywhere in the record, be it padding, a length or a flag. Many of these
    // never reach a text, so the writer's own count is held to this only as an upper limit.
    nul_rows += std::memchr(records[i].data(), 0, kRecordSize) != nullptr ? 1 : 0;
  }
  Require(writer->Finish(true) == kExportSuccess, "a text format did not finish");
  Require(writer->records_with_nul() <= nul_rows, "more rows with a NUL than records with one");
  // The sink's text is read only after both the writer and the output have finished, so that the
  // closing parts are in it.
  out.Finish();
  std::string_view text = sink.text;
  Require(IsUtf8(text), "output is not UTF-8");

  if (format == 1) {
    JsonReader reader(text);
    // Only the form is checked for the array; the values are compared in format 0, where a record
    // has its own line.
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
      Require(keys == Names(style.columns, false), "JSON: keys are not the columns");
      // names has no code columns in this format, so the index also fits strings.
      if (raw_index < names.size()) Require(strings[raw_index] == Hex(records[i]), "JSON: Raw");
    }
  } else if (format == 2) {
    // Compares two truths: the mark must be there when asked for and must be absent when not. It
    // is then removed, or it would be read as part of the first field.
    Require(text.starts_with(kByteOrderMark) == csv_options.bom, "CSV: the byte order mark");
    if (csv_options.bom) text.remove_prefix(kByteOrderMark.size());
    auto rows = CsvRows(text, style.csv.delimiter);
    if (csv_options.header) {
      Require(!rows.empty() && rows[0] == names, "CSV: header is not the columns");
      // Without the header, rows[i] is the row of records[i].
      rows.erase(rows.begin());
    }
    Require(rows.size() == records.size(), "CSV: a row a record");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Require(rows[i].size() == names.size(), "CSV: a field a column");
      if (raw_index < names.size()) Require(rows[i][raw_index] == Hex(records[i]), "CSV: Raw");
    }
  } else if (format >= 3) {
    CheckSql(text, sql.dialect, sql.batch, records, names);
  }

  // A text of any length: the whole input as one text.
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  // A record's text is limited by its length byte; this one, option bytes included, can be longer
  // and hold any bytes, which puts the string and field writers through lengths that records
  // cannot reach.
  StringSink pieces;
  Output piece_out(pieces, ExitWithCode);
  WriteJsonString(piece_out, whole, style.page);
  piece_out.Write('\n');
  piece_out.Finish();
  JsonReader reader(pieces.text);
  // String() and not Value(), as the piece has to be one quoted string with nothing but a line
  // feed behind it.
  reader.String();
  Require(reader.Take('\n') && reader.AtEnd() && IsUtf8(pieces.text), "JSON: a long string");
  StringSink csv_piece;
  Output csv_out(csv_piece, ExitWithCode);
  WriteCsvField(csv_out, whole, style.page, style.csv);
  csv_out.EndLine();
  csv_out.Finish();
  const auto rows = CsvRows(csv_piece.text, style.csv.delimiter);
  // A delimiter, quote or line break in the text that was not quoted would give a second field or
  // row, or make CsvRows fail.
  Require(rows.size() == 1 && rows[0].size() == 1 && IsUtf8(csv_piece.text), "CSV: a long field");
  return 0;
}
