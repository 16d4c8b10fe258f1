#include "export/formats/sql_document.h"

#include "text/code_page.h"
#include "text/text.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

// The most a text byte takes in a COPY row: a decoded character or U+2400.
constexpr std::size_t kMaxCopyBytesPerChar = 3;
static_assert(kSqlNul.size() <= kMaxCopyBytesPerChar);

char* PutCopyText(char* p, std::string_view text, CodePage page, bool& replaced_nul) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
        p = PutLiteral(p, "\\\\");
        break;
      case '\t':
        p = PutLiteral(p, "\\t");
        break;
      case '\n':
        p = PutLiteral(p, "\\n");
        break;
      case '\r':
        p = PutLiteral(p, "\\r");
        break;
      case 0:
        replaced_nul = true;
        p = CopyChars(p, kSqlNul);
        break;
      default:
        if (byte < 0x80) {
          *p++ = c;
        } else {
          p = CopyChars(p, Utf8Of(page, byte));
        }
    }
  }
  return p;
}

struct TypeNames {
  std::string_view flag;
  std::string_view raw;
  std::string_view source;
  std::string_view table_options;  // after the column list
};

// kMaxMysqlSource, spelled as the type needs it.
constexpr std::string_view kMysqlSourceType = "VARCHAR(760)";
static_assert(kMaxMysqlSource == 760);

// In the order of SqlTypes.
constexpr TypeNames kTypeNames[] = {
    {"INTEGER", "TEXT", "TEXT", ""},
    {"BOOLEAN", "bytea", "TEXT", ""},
    {"INTEGER", "BLOB", "TEXT", ""},
    {"INTEGER", "TEXT", kMysqlSourceType,
     " ENGINE=InnoDB CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
};

std::string_view ColumnType(ValueKind kind, bool is_code, const TypeNames& names) {
  switch (kind) {
    case ValueKind::kRecord:
    case ValueKind::kCount:
      return "INTEGER";
    case ValueKind::kRaw:
      return names.raw;
    case ValueKind::kSource:
      return names.source;
    case ValueKind::kFlag:
      return names.flag;
    case ValueKind::kEnumerated:
      return is_code ? "INTEGER" : "TEXT";
    case ValueKind::kText:
      break;
  }
  return "TEXT";
}

SqlTypes TypesFor(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::kPostgres:
      return SqlTypes::kPostgres;
    case SqlDialect::kMysql:
      return SqlTypes::kMysql;
    case SqlDialect::kPortable:
      break;
  }
  return SqlTypes::kPortable;
}

constexpr std::string_view kPortableSqlNeeds[] = {
    "-- Standard SQL for SQLite's shell and PostgreSQL's psql. PostgreSQL needs",
    "-- standard_conforming_strings on and a UTF8 client encoding (--dialect",
    "-- postgresql sets both); MariaDB and MySQL need ANSI_QUOTES and",
    "-- NO_BACKSLASH_ESCAPES in utf8mb4 (--dialect mysql sets them).",
};

// How an INSERT's row or a COPY line writes each kind of value, after the
// separator of each but the first.
struct SqlValues {
  LineBuffer& line;
  bool copy;
  bool replaced_nul = false;

  void Lead(std::size_t i) {
    if (i != 0) line.Append(copy ? '\t' : ',');
  }
  void Number(std::size_t, std::uint64_t number) {
    line.Put(kMaxNumberDigits, [&](char* p) { return PutNumber(p, number); });
  }
  void Text(std::size_t, std::string_view text, CodePage page) {
    if (copy) {
      line.Put(kMaxCopyBytesPerChar * text.size(),
               [&](char* p) { return PutCopyText(p, text, page, replaced_nul); });
    } else {
      line.Put(2 + kMaxSqlBytesPerChar * text.size(),
               [&](char* p) { return PutSqlLiteral(p, text, page, replaced_nul); });
    }
  }
  void Flag(std::size_t, bool on) { line.Append(copy ? (on ? 't' : 'f') : (on ? '1' : '0')); }
  void Count(std::size_t, std::uint8_t count) {
    line.Put(kByteNumberRoom, [&](char* p) { return PutByteNumber(p, count); });
  }
  void Enumerated(std::size_t, std::string_view name, std::uint8_t code) {
    const std::string_view quote = copy ? "" : "'";
    line.Append(quote);
    line.Append(name);  // letters only
    line.Append(quote);
    Lead(1);
    Count(1, code);
  }
  void Raw(std::size_t, std::span<const unsigned char, kRecordSize> bytes) {
    // COPY: bytea's hex form, its backslash doubled for the text format.
    line.Append(copy ? "\\\\x" : "'");
    line.Put(2 * kRecordSize, [&](char* p) {
      return PutHex(p, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    });
    if (!copy) line.Append('\'');
  }
};

// The most one INSERT of MariaDB's and MySQL's takes: well within the
// 16 MB packet a server takes by default, and the 4 MB of older ones.
constexpr std::size_t kMaxMysqlStatement = std::size_t{1} << 20;

void WriteLine(Output& out, std::string_view line) {
  out.Write(line);
  out.EndLine();
}

class SqlWriter : public ExportWriter {
 public:
  SqlWriter(Output& out, const RecordStyle& style, const ExportOptions& options)
      : out_(out), style_(style), options_(options), plan_(PlanOf(style)) {
    const std::string head = QuotedIdentifier(options.table) + " (" + ColumnNameList(style) + ")";
    rows_start_ =
        IsPostgres() ? "COPY " + head + " FROM STDIN;" : "INSERT INTO " + head + " VALUES";
    Open();
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    line_.Clear();
    if (IsPostgres()) {
      if (rows_in_batch_++ == 0) WriteLine(out_, rows_start_);
      Count(AppendSqlRow(line_, SqlRow::kCopy, plan_, record, number, style_.source));
      WriteLine(out_, line_.view());
      return kExportSuccess;
    }
    const bool replaced_nul =
        AppendSqlRow(line_, SqlRow::kInsert, plan_, record, number, style_.source);
    // MySQL: the row's bytes, its comma and line end, counted against the
    // packet.
    const std::size_t bytes = line_.view().size() + 1 + out_.line_end().size();
    if (IsMysql() && rows_in_batch_ != 0 && bytes_in_batch_ + bytes > kMaxMysqlStatement) {
      EndRows();
    }
    bytes_in_batch_ += bytes;
    if (rows_in_batch_ == 0) {
      WriteLine(out_, rows_start_);
    } else {
      out_.Write(',');
      out_.EndLine();
    }
    out_.Write(line_.view());
    Count(replaced_nul);
    if (++rows_in_batch_ == options_.batch) EndRows();
    return kExportSuccess;
  }

  ExitCode Finish(bool complete) override {
    EndRows();
    WriteLine(out_, complete ? "COMMIT;" : "ROLLBACK;");
    return kExportSuccess;
  }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  bool IsPostgres() const { return options_.dialect == SqlDialect::kPostgres; }
  bool IsMysql() const { return options_.dialect == SqlDialect::kMysql; }
  void Count(bool replaced_nul) { records_with_nul_ += replaced_nul ? 1 : 0; }

  void Open() {
    if (options_.dialect == SqlDialect::kPortable) {
      // What a database must be told for the values to load exact, where
      // whoever loads the file sees it.
      for (const std::string_view line : kPortableSqlNeeds) WriteLine(out_, line);
    }
    if (IsPostgres()) {
      WriteLine(out_, "SET client_encoding = 'UTF8';");
      WriteLine(out_, "SET standard_conforming_strings = on;");
    }
    if (IsMysql()) {
      // What a session may have set otherwise: the texts are UTF-8,
      // identifiers are double-quoted, a backslash is itself, || joins the
      // two literals of a CR LF, and a value that does not fit fails.
      WriteLine(out_, "SET NAMES utf8mb4;");
      WriteLine(out_,
                "SET SESSION sql_mode = "
                "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES,PIPES_AS_CONCAT,STRICT_ALL_TABLES';");
    }
    WriteLine(out_, "BEGIN;");
    if (options_.schema == SqlSchema::kReplace) {
      WriteLine(out_, "DROP TABLE IF EXISTS " + QuotedIdentifier(options_.table) + ";");
    }
    if (options_.schema != SqlSchema::kNone) WriteSqlSchema(out_, options_, style_);
  }

  void EndRows() {
    if (rows_in_batch_ == 0) return;
    // COPY's data ends with a line of \. alone.
    WriteLine(out_, IsPostgres() ? "\\." : ";");
    rows_in_batch_ = 0;
    bytes_in_batch_ = 0;
  }

  Output& out_;
  const RecordStyle& style_;
  const ExportOptions& options_;
  const ValuePlan plan_;
  LineBuffer line_;
  std::string rows_start_;          // INSERT INTO ... VALUES, or COPY ... FROM STDIN;
  std::size_t rows_in_batch_ = 0;   // portable: rows of the INSERT open; COPY: rows sent
  std::size_t bytes_in_batch_ = 0;  // MySQL: the bytes of the INSERT open
  std::uint64_t records_with_nul_ = 0;
};

}  // namespace

bool AppendSqlRow(LineBuffer& line, SqlRow form, const ValuePlan& plan, const ForumRecord& record,
                  std::uint64_t number, std::string_view source) {
  SqlValues values{line, form == SqlRow::kCopy};
  if (!values.copy) line.Append('(');
  WriteValues(plan, record, number, source, values);
  if (!values.copy) line.Append(')');
  return values.replaced_nul;
}

std::unique_ptr<ExportWriter> MakeSqlWriter(Output& out, const RecordStyle& style,
                                            const ExportOptions& options) {
  return std::make_unique<SqlWriter>(out, style, options);
}

std::string QuotedIdentifier(std::string_view name) { return "\"" + std::string(name) + '"'; }

std::string CreateTableStatement(const RecordStyle& style, std::string_view table, SqlTypes types) {
  std::string sql = "CREATE TABLE " + QuotedIdentifier(table) + " (\n";
  // A record is known by its number in its file: with the file too when
  // the rows have it; rows of several files without it have no key.
  const bool by_source = style.columns.Has(kSourceColumn) && style.columns.Has(kRecordColumn);
  const bool by_record = !by_source && !style.several_files;
  const TypeNames& names = kTypeNames[static_cast<std::size_t>(types)];
  bool first = true;
  ForEachTableColumn(PlanOf(style), [&](std::string_view name, ValueKind kind, bool is_code) {
    sql += first ? "  " : ",\n  ";
    first = false;
    sql += QuotedIdentifier(name);
    sql += ' ';
    sql += ColumnType(kind, is_code, names);
    sql += " NOT NULL";
    if (name == ColumnKey(kRecordColumn, style.names) && by_record) sql += " PRIMARY KEY";
  });
  if (by_source) {
    sql += ",\n  PRIMARY KEY (" + QuotedIdentifier(ColumnKey(kSourceColumn, style.names)) + ", " +
           QuotedIdentifier(ColumnKey(kRecordColumn, style.names)) + ")";
  }
  sql += "\n)";
  sql += names.table_options;
  sql += ';';
  return sql;
}

std::string ColumnNameList(const RecordStyle& style) {
  std::string list;
  ForEachTableColumn(PlanOf(style), [&](std::string_view name, ValueKind, bool) {
    if (!list.empty()) list += ',';
    list += QuotedIdentifier(name);
  });
  return list;
}

void WriteSqlSchema(Output& out, const ExportOptions& options, const RecordStyle& style) {
  WriteLine(out, CreateTableStatement(style, options.table, TypesFor(options.dialect)));
}

}  // namespace vintrell
