#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/formats/csv_writer.h"
#include "export/formats/json_writer.h"
#include "export/formats/sql_document.h"
#include "tests/record_builder.h"
#include "tests/string_sink.h"

namespace vintrell {
namespace {

// What a text must read as once parsed back: each byte decoded from cp437.
std::string Decoded(std::string_view text) {
  std::string utf8;
  for (const char c : text) utf8 += Utf8Of(CodePage::kCp437, static_cast<unsigned char>(c));
  return utf8;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads the JSON string at the start of `json` as a strict parser would,
// into `value`; returns how many bytes it took, 0 when it is not one.
std::size_t ParseJsonString(std::string_view json, std::string& value) {
  if (json.empty() || json[0] != '"') return 0;
  for (std::size_t i = 1; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    if (c == '"') return i + 1;
    if (c < 0x20) return 0;  // a raw control character is not allowed
    if (c != '\\') {
      value += static_cast<char>(c);
      continue;
    }
    if (++i == json.size()) return 0;
    switch (json[i]) {
      case '"':
        value += '"';
        break;
      case '\\':
        value += '\\';
        break;
      case '/':
        value += '/';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'u': {
        if (i + 4 >= json.size()) return 0;
        AppendUtf8(value, static_cast<char32_t>(
                              std::stoul(std::string(json.substr(i + 1, 4)), nullptr, 16)));
        i += 4;
        break;
      }
      default:
        return 0;
    }
  }
  return 0;
}

// Reads the RFC 4180 field at the start of `csv`, up to the delimiter, CR
// LF or the end, into `value`; returns how many bytes it took, 0 when
// malformed. An unquoted field must not hold what forces quotes: the
// delimiter, a quote, CR, LF or TAB.
std::size_t ParseCsvField(std::string_view csv, std::string& value, char delimiter = ',') {
  if (csv.empty() || csv[0] != '"') {
    std::size_t end = 0;
    while (end < csv.size() && csv[end] != delimiter && csv[end] != '\r') {
      if (csv[end] == '"' || csv[end] == '\n' || csv[end] == '\t') return 0;
      ++end;
    }
    value = csv.substr(0, end);
    return end == 0 ? 0 : end;
  }
  for (std::size_t i = 1; i < csv.size(); ++i) {
    if (csv[i] != '"') {
      value += csv[i];
    } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
      value += '"';
      ++i;
    } else {
      return i + 1;
    }
  }
  return 0;
}

// Reads the standard SQL string literals, joined by ||, at the start of
// `sql` into `value`; returns how many bytes they took, 0 when they are not
// that, hold a NUL, or hold CR LF (which SQLite's shell reads as LF).
std::size_t ParseSqlLiteral(std::string_view sql, std::string& value) {
  if (sql.empty() || sql[0] != '\'') return 0;
  for (std::size_t i = 1; i < sql.size(); ++i) {
    if (sql[i] == '\0' || sql.substr(i, 2) == "\r\n") return 0;
    if (sql[i] != '\'') {
      value += sql[i];
    } else if (i + 1 < sql.size() && sql[i + 1] == '\'') {
      value += '\'';
      ++i;
    } else if (sql.substr(i, 6) == "' || '") {
      i += 5;
    } else {
      return i + 1;
    }
  }
  return 0;
}

RecordStyle StyleOf(std::initializer_list<ColumnId> columns, char delimiter = ',',
                    bool guard = false) {
  RecordStyle style;
  style.columns = ColumnList{};
  for (const ColumnId id : columns) style.columns.Add(id);
  style.csv = MakeCsvDialect(delimiter, guard);
  return style;
}

// The column called `name`, as --columns finds it.
ColumnId FieldColumn(std::string_view name) {
  ColumnList list;
  ParseColumnList(name, list);  // a name it lacks leaves Record, which no test takes for a field
  return list.ids[0];
}
const ColumnId kForumNameColumn = FieldColumn("ForumName");
const ColumnId kGoWordColumn = FieldColumn("GoWord");

std::string JsonOf(const RecordBytes& record, const RecordStyle& style = RecordStyle{}) {
  StringSink sink;
  Output out(sink, ExitWithCode, "\n");
  WriteJsonRecord(out, ForumRecord(record), 1, style);
  out.Finish();
  return sink.text;
}

std::string CsvOf(const RecordBytes& record, const RecordStyle& style = RecordStyle{}) {
  StringSink sink;
  Output out(sink, ExitWithCode);
  WriteCsvRecord(out, ForumRecord(record), 1, style);
  out.Finish();
  return sink.text;
}

// The record's row of an INSERT.
std::string SqlOf(const RecordBytes& record, bool* replaced_nul = nullptr) {
  LineBuffer line;
  const bool replaced = AppendSqlRow(
      line, SqlRow::kInsert, PlanOf(StyleOf({kRecordColumn, kForumNameColumn, kGoWordColumn})),
      ForumRecord(record), 1, "");
  if (replaced_nul != nullptr) *replaced_nul = replaced;
  return std::string(line.view());
}

TEST(TextWritersTest, EverySpecialByteAtEveryPlaceParsesBack) {
  std::vector<unsigned char> specials = {'"', ',', '\r', '\n', '\t', '\\', 0, 0x7F};
  for (int b = 0x80; b < 0x100; ++b) specials.push_back(static_cast<unsigned char>(b));
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
      for (const unsigned char special : specials) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        if (length > 0) text[at] = static_cast<char>(special);
        const RecordBytes record = BuildRecord({{"ForumName", text}, {"GoWord", "g"}});
        const std::string expected = Decoded(text);

        const std::string json = JsonOf(record);
        const std::string key = "{\"Record\":1,\"ForumName\":";
        ASSERT_EQ(json.substr(0, key.size()), key);
        std::string from_json;
        const std::size_t taken =
            ParseJsonString(std::string_view(json).substr(key.size()), from_json);
        ASSERT_GT(taken, 0u) << "length " << length << " at " << at << " byte " << int{special};
        ASSERT_EQ(json.substr(key.size() + taken, 12), ",\"GoWord\":\"g");
        ASSERT_EQ(from_json, expected)
            << "length " << length << " at " << at << " byte " << int{special};

        const std::string csv = CsvOf(record);
        ASSERT_EQ(csv.substr(0, 2), "1,");
        std::string from_csv;
        const std::size_t took = ParseCsvField(std::string_view(csv).substr(2), from_csv);
        ASSERT_TRUE(took > 0 || length == 0)
            << "length " << length << " at " << at << " byte " << int{special};
        ASSERT_EQ(csv.substr(2 + took, 3), ",g,");
        ASSERT_EQ(from_csv, expected)
            << "length " << length << " at " << at << " byte " << int{special};

        // SQL: a NUL becomes U+2400, never a cut.
        bool replaced_nul = false;
        const std::string sql = SqlOf(record, &replaced_nul);
        const std::string start = "(1,";
        ASSERT_EQ(sql.substr(0, start.size()), start);
        std::string from_sql;
        const std::size_t used =
            ParseSqlLiteral(std::string_view(sql).substr(start.size()), from_sql);
        ASSERT_GT(used, 0u) << "length " << length << " at " << at << " byte " << int{special};
        ASSERT_EQ(sql.substr(start.size() + used), ",'g')");
        std::string expected_sql;
        for (const char c : text) {
          expected_sql += c == '\0' ? std::string(kSqlNul) : Decoded(std::string(1, c));
        }
        ASSERT_EQ(from_sql, expected_sql)
            << "length " << length << " at " << at << " byte " << int{special};
        ASSERT_EQ(replaced_nul, text.find('\0') != std::string::npos);
      }
    }
  }
}

TEST(TextWritersTest, ATextOfAnyLengthFitsWhereverTheBufferStands) {
  // A path of control bytes escapes to six times its length; written after
  // enough to leave the buffer nearly full, it must still come out whole.
  std::string text;
  for (int i = 0; i < 4034; ++i) text += static_cast<char>(1 + i % 31);
  text += "\"end\"";
  for (const std::size_t already : {std::size_t{0}, Output::kBufferSize - 2000}) {
    StringSink json_sink;
    Output json(json_sink, ExitWithCode);
    json.Write(std::string(already, '.'));
    WriteJsonString(json, text, CodePage::kLatin1);
    json.Finish();
    std::string parsed;
    ASSERT_EQ(ParseJsonString(std::string_view(json_sink.text).substr(already), parsed),
              json_sink.text.size() - already);
    EXPECT_EQ(parsed, text);

    StringSink csv_sink;
    Output csv(csv_sink, ExitWithCode);
    csv.Write(std::string(already, '.'));
    WriteCsvField(csv, text, CodePage::kLatin1, MakeCsvDialect(',', false));
    csv.Finish();
    parsed.clear();
    ASSERT_EQ(ParseCsvField(std::string_view(csv_sink.text).substr(already), parsed),
              csv_sink.text.size() - already);
    EXPECT_EQ(parsed, text);
  }
}

TEST(TextWritersTest, EveryDelimiterAndTheGuardParseBack) {
  struct Dialect {
    char delimiter;
    bool guard;
  };
  const Dialect dialects[] = {{',', false}, {';', true}, {'\t', false}, {'\'', true}, {' ', true}};
  const std::string specials = std::string(",;\t\r\n\"' =+-@|") + "\x82";
  for (const Dialect& dialect : dialects) {
    const RecordStyle style =
        StyleOf({kForumNameColumn, kGoWordColumn}, dialect.delimiter, dialect.guard);
    for (std::size_t length = 0; length <= 12; ++length) {
      for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
        for (const char special : specials) {
          std::string text(length, 'x');
          if (length > 0) text[at] = special;
          const std::string csv = CsvOf(BuildRecord({{"ForumName", text}, {"GoWord", "g"}}), style);
          std::string value;
          const std::size_t took = ParseCsvField(csv, value, dialect.delimiter);
          const std::string where = "delimiter " + std::to_string(int{dialect.delimiter}) +
                                    " length " + std::to_string(length) + " at " +
                                    std::to_string(at) + " byte " + std::to_string(int{special});
          ASSERT_TRUE(took > 0 || length == 0) << where;
          ASSERT_EQ(csv.substr(took), std::string(1, dialect.delimiter) + "g\r\n") << where;
          const bool formula =
              !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
          ASSERT_EQ(value, (dialect.guard && formula ? "'" : "") + Decoded(text)) << where;
        }
      }
    }
  }
}

TEST(TextWritersTest, AStoredLengthPastItsFieldReadsOnToTheRecordsEnd) {
  // Texts are written in fixed steps where their field leaves room; each
  // length either side of a step, of the field and of the record's end
  // must still give exactly the bytes the length byte covers.
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 255};
  const unsigned char last_bytes[] = {'x', ',', '"', '\\', 0x01, 0xE9};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const record_layout::FieldDescription& field = record_layout::kFields[i];
    if (field.kind != record_layout::FieldKind::kText) continue;
    const RecordStyle style = StyleOf({static_cast<ColumnId>(i + 1)});
    std::vector<std::size_t> sizes(std::begin(lengths), std::end(lengths));
    sizes.push_back(field.place.size - 1);
    sizes.push_back(field.place.size);
    for (const std::size_t size : sizes) {
      for (const unsigned char last : last_bytes) {
        RecordBytes record{};
        for (std::size_t at = 0; at < record.size(); ++at) {
          record[at] = static_cast<unsigned char>('a' + at % 26);
        }
        record[field.place.offset] = static_cast<unsigned char>(size);
        const std::string_view text = RecordText(record, field.place);
        if (!text.empty()) record[field.place.offset + text.size()] = last;
        const std::string expected = Decoded(RecordText(record, field.place));
        const std::string where = std::string(field.name) + " length " + std::to_string(size) +
                                  " last byte " + std::to_string(int{last});

        const std::string json = JsonOf(record, style);
        const std::string key = "{\"" + std::string(field.name) + "\":";
        ASSERT_EQ(json.substr(0, key.size()), key) << where;
        std::string from_json;
        const std::size_t taken =
            ParseJsonString(std::string_view(json).substr(key.size()), from_json);
        ASSERT_GT(taken, 0u) << where;
        EXPECT_EQ(json.substr(key.size() + taken), "}") << where;
        EXPECT_EQ(from_json, expected) << where;

        const std::string csv = CsvOf(record, style);
        std::string from_csv;
        const std::size_t took = ParseCsvField(csv, from_csv);
        ASSERT_GT(took, 0u) << where;  // an empty text is "" alone on its row
        EXPECT_EQ(csv.substr(took), "\r\n") << where;
        EXPECT_EQ(from_csv, expected) << where;
      }
    }
  }
}

TEST(TextWritersTest, SqlLiteralsNeverHoldCrLf) {
  for (const std::string text : {"\r\n", "a\r\nb", "\r\r\n\n", "x\r\ny\r\n", "\r", "'\r\n'"}) {
    const std::string sql = SqlOf(BuildRecord({{"ForumName", text}, {"GoWord", "g"}}));
    const std::string start = "(1,";
    std::string value;
    const std::size_t used = ParseSqlLiteral(std::string_view(sql).substr(start.size()), value);
    ASSERT_GT(used, 0u) << sql;
    EXPECT_EQ(value, text);
    EXPECT_EQ(sql.substr(start.size() + used), ",'g')");
  }
}

TEST(TextWritersTest, ARowOfOneEmptyTextIsNotABlankLine) {
  EXPECT_EQ(CsvOf(BuildRecord({}), StyleOf({kForumNameColumn})), "\"\"\r\n");
  EXPECT_EQ(CsvOf(BuildRecord({{"ForumName", "a"}}), StyleOf({kForumNameColumn})), "a\r\n");
}

// An empty text is "", so that loaders that read an empty unquoted field as
// NULL (PostgreSQL's COPY) still get an empty text; counts, codes
// and flags, which are never NULL, stay bare. Every text field is tried,
// since each takes the step its place allows.
TEST(TextWritersTest, EmptyTextsAreQuotedAndNumbersAreNot) {
  ColumnList texts{};
  for (ColumnId id = 1; id <= kFieldCount; ++id) {
    if (ColumnField(id).kind == record_layout::FieldKind::kText) texts.Add(id);
  }
  RecordStyle all_texts;
  all_texts.columns = texts;
  std::string expected;
  for (std::size_t i = 0; i < texts.count; ++i) expected += i == 0 ? "\"\"" : ",\"\"";
  EXPECT_EQ(CsvOf(BuildRecord({}), all_texts), expected + "\r\n");
  struct Case {
    std::vector<std::string> columns;
    RecordBytes record;
    std::string row;
  };
  const Case cases[] = {
      {{"Record", "ForumName", "PurgeCount", "RemDupes", "PurgeBy"},
       BuildRecord({}),
       "1,\"\",0,false,Always,0\r\n"},
      {{"ForumName", "GoWord", "RemDupes"},
       BuildRecord({{"GoWord", "g"}, {"RemDupes", 1}}),
       "\"\",g,true\r\n"},
      {{"Path", "NewHmn"}, BuildRecord({{"NewHmn", "950704"}}), "\"\",950704\r\n"},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const std::string& column : c.columns) list += (list.empty() ? "" : ",") + column;
    RecordStyle style;
    ASSERT_EQ(ParseColumnList(list, style.columns), "") << list;
    EXPECT_EQ(CsvOf(c.record, style), c.row) << list;
    style.csv = MakeCsvDialect(';', true);  // other delimiters and the guard alike
    std::string row = c.row;
    for (char& ch : row) ch = ch == ',' ? ';' : ch;
    EXPECT_EQ(CsvOf(c.record, style), row) << list;
  }
  // Written in pieces, as the field table and the file's Path are.
  StringSink sink;
  Output out(sink, ExitWithCode);
  WriteCsvField(out, "", CodePage::kUtf8, MakeCsvDialect(',', false));
  out.Finish();
  EXPECT_EQ(sink.text, "\"\"");
}

}  // namespace
}  // namespace vintrell
