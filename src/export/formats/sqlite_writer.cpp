// -f sqlite: the records into a table of an SQLite database file: one
// prepared INSERT, bound per record, in one transaction. Texts are bound as
// UTF-8 with their length, so a NUL stays a NUL; flags are INTEGER 0 or 1,
// Raw a BLOB of the record's 640 bytes.
//
// A new file is made beside the target and renamed into place when the
// export is whole (output_file.h), without a journal since a failure
// removes it. An existing file is written in place, the transaction keeping
// it as it was until the COMMIT.
#include <sqlite3.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "export/formats/export_writer.h"
#include "export/formats/sql_document.h"
#include "export/formats/table_values.h"
#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/output_files.h"
#include "text/code_page.h"

namespace vintrell {
namespace {

// `name` as the library takes a plain file name, never a URI: "file:"
// names a file like any other.
std::string PlainFileName(const std::string& name) {
  return name.starts_with("file:") ? "./" + name : name;
}

class SqliteTable : public ExportWriter {
 public:
  SqliteTable(const ExportOptions& options, const RecordStyle& style, OutputFile& output)
      : options_(options), style_(style), output_(output), values_(plan_, false) {}
  ~SqliteTable() override { Close(); }

  ExitCode Open() {
    fresh_ = !output_.exists();
    if (fresh_) {
      if (const ExitCode failed = output_.Create()) return failed;
      // The library opens the file by its name.
      if (output_.file().Close() != 0) return Fail("cannot close");
    }
    if (const ExitCode failed = OpenDatabase(fresh_ ? output_.file().name() : output_.written())) {
      return failed;
    }
    bool exists = false;
    if (const ExitCode failed = BeginTable(exists)) return failed;
    const std::string quoted = QuotedIdentifier(options_.table);
    std::string columns = ColumnNameList(style_);
    const std::string source = std::string(ColumnKey(kSourceColumn, style_.names));
    bool has_source = style_.columns.Has(kSourceColumn);
    if (exists && options_.table_conflict == TableConflict::kAppend) {
      // Whether the table has a Source, as SQLite matches names.
      std::string count;
      if (!Query("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE;",
                 {options_.table, source}, count) ||
          count.empty()) {
        return Fail("");
      }
      const bool table_has_source = count != "0";
      // A table made from several FILEs takes one too: its Source is the
      // FILE as given, as it would have been among them.
      if (table_has_source && !has_source) {
        source_after_ = true;
        columns += "," + QuotedIdentifier(source);
        has_source = true;
      }
      keyed_by_record_ = !table_has_source;
    }
    sources_ = has_source ? source : "";
    // A parameter for each name of the list; no name holds a comma.
    std::string insert = "INSERT INTO " + quoted + " (" + columns + ") VALUES (?";
    for (const char c : columns) {
      if (c == ',') insert += ",?";
    }
    insert += ");";
    if (sqlite3_prepare_v2(db_, insert.c_str(), static_cast<int>(insert.size()), &insert_,
                           nullptr) != SQLITE_OK) {
      // With --append, a table of other columns.
      return Fail("");
    }
    return kExportSuccess;
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    int at = 0;
    for (const TableValue& value : values_.Of(record, number, style_.source)) {
      switch (value.type) {
        case TableValue::Type::kNumber:
        case TableValue::Type::kFlag:
          sqlite3_bind_int64(insert_, ++at, value.number);
          break;
        case TableValue::Type::kText:
          sqlite3_bind_text(insert_, ++at, value.text.data(), static_cast<int>(value.text.size()),
                            SQLITE_STATIC);
          break;
        case TableValue::Type::kBytes:
          sqlite3_bind_blob(insert_, ++at, value.text.data(), static_cast<int>(value.text.size()),
                            SQLITE_STATIC);
          break;
      }
    }
    if (source_after_) {
      sqlite3_bind_text(insert_, ++at, style_.source.data(), static_cast<int>(style_.source.size()),
                        SQLITE_STATIC);
    }
    const int stepped = sqlite3_step(insert_);
    if (stepped != SQLITE_DONE) {
      const std::string record =
          "record " + std::to_string(number) +
          (style_.columns.Has(kSourceColumn) ? " of " + std::string(style_.source) : "");
      const std::string table = "table '" + options_.table + "'";
      const std::string said = sqlite3_errmsg(db_);
      if (stepped == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // Said plainly: such a table can never take another FILE's rows.
        const std::string key = keyed_by_record_ ? ", whose key is Record alone: it holds one "
                                                   "FILE's records and takes no other's"
                                                 : "";
        return Fail(record + " is already in " + table + key + "; nothing was written");
      }
      // A table appended to that wants values the export does not have.
      if (stepped == SQLITE_CONSTRAINT_NOTNULL) {
        return Fail(said + " (the table's columns are not the export's); nothing was written");
      }
      // A trigger's RAISE: its own words.
      if (stepped == SQLITE_CONSTRAINT_TRIGGER) {
        return Fail(record + " is refused by a trigger of " + table + ": " + said +
                    "; nothing was written");
      }
      if ((stepped & 0xFF) == SQLITE_CONSTRAINT) {
        return Fail(record + " breaks a constraint of " + table + ": " + said +
                    "; nothing was written");
      }
      return Fail("");
    }
    sqlite3_reset(insert_);
    return kExportSuccess;
  }

  ExitCode Expect(const IncomingFile& file) override {
    if (sources_.empty() || !file.identity) return kExportSuccess;
    // A FILE the table holds under another name is refused: the names are
    // looked up now. Under the same name the key decides (other forums of
    // it may go in); a name no longer found tells nothing.
    const std::string sql = "SELECT DISTINCT " + QuotedIdentifier(sources_) + " FROM " +
                            QuotedIdentifier(options_.table) + ";";
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
      return Fail("");
    }
    std::string held;
    int stepped = SQLITE_ROW;
    while (held.empty() && (stepped = sqlite3_step(query)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      if (text == nullptr || text == style_.source) continue;
      const std::optional<DirectoryEntry> entry = ProbeEntry(text);
      if (entry && entry->identity == file.identity) held = text;
    }
    sqlite3_finalize(query);
    if (!held.empty()) {
      return Fail(
          "is already in table '" + options_.table + "' as '" + held + "'; nothing was written",
          file.path);
    }
    return stepped == SQLITE_ROW || stepped == SQLITE_DONE ? kExportSuccess : Fail("");
  }

  ExitCode Finish(bool complete) override {
    if (!complete) {
      Close();
      return kExportSuccess;
    }
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (!Run("COMMIT;")) return Fail("");
    in_transaction_ = false;
    if (sqlite3_close(db_) != SQLITE_OK) return Fail("");
    db_ = nullptr;
    if (!fresh_) return kExportSuccess;
    // Put in place only where no file appeared meanwhile: a rename would
    // replace another export's database.
    const int placed = output_.file().CommitNew();
    if (placed == kNoError) return kExportSuccess;
    if (placed != kFileExists) return output_.Refuse(placed);
    return CopyIntoTheFileThatAppeared();
  }

 private:
  // Opens the existing database file `name` for reading and writing, or
  // refuses it (4); a read-only one fails, unwritten, at BEGIN.
  ExitCode OpenDatabase(const std::string& name) {
    const std::string plain = PlainFileName(name);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (const int opened = sqlite3_open_v2(plain.c_str(), &db_, flags, nullptr);
        opened != SQLITE_OK) {
      if ((opened & 0xFF) == SQLITE_NOMEM) OutOfMemory();
      return Fail(std::string("cannot be opened for reading and writing (") +
                  (db_ != nullptr ? sqlite3_errmsg(db_) : "") + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another program may hold the file for a moment.
    sqlite3_busy_timeout(db_, 5000);
    opened_ = plain;
    return kExportSuccess;
  }

  // In a transaction, makes the table ready as the options ask.
  // Sets `exists` when the table was there before.
  ExitCode BeginTable(bool& exists) {
    // A new file that fails is removed, so it needs neither journal nor
    // syncs: the rename makes it appear whole.
    if (fresh_ && !Run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;")) {
      return Fail("");
    }
    if (!Run("BEGIN IMMEDIATE;")) return Fail("");
    in_transaction_ = true;
    const std::string quoted = QuotedIdentifier(options_.table);
    // What holds the table's name: "table", "index" or "view", which share
    // their names, or empty for nothing; as SQLite matches names, ASCII case
    // folded. Triggers are named apart.
    std::string kind;
    if (!Query(
            "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type <> 'trigger';",
            {options_.table}, kind)) {
      return Fail("");
    }
    if (!kind.empty() && kind != "table") {
      return Fail("'" + options_.table + "' is " + (kind == "index" ? "an " : "a ") + kind +
                  " in the database, not a table: --table names another");
    }
    exists = !kind.empty();
    if (exists && options_.table_conflict == TableConflict::kRefuse) {
      return Fail("table '" + options_.table +
                  "' is already there (--replace drops it first, "
                  "--append adds to it)");
    }
    if (exists && options_.table_conflict == TableConflict::kReplace &&
        !Run("DROP TABLE " + quoted + ";")) {
      return Fail("");
    }
    if ((!exists || options_.table_conflict == TableConflict::kReplace) &&
        !Run(CreateTableStatement(style_, options_.table, SqlTypes::kSqlite))) {
      return Fail("");
    }
    return kExportSuccess;
  }

  // Another program made the target while the export was written beside
  // it: the export goes into that file as into any existing one, its rows
  // copied from the file made beside it, which then goes.
  ExitCode CopyIntoTheFileThatAppeared() {
    fresh_ = false;
    if (const ExitCode failed = OpenDatabase(output_.written())) return failed;
    bool exists = false;
    if (const ExitCode failed = BeginTable(exists)) return failed;
    const std::string quoted = QuotedIdentifier(options_.table);
    const std::string columns = ColumnNameList(style_);
    std::string none;
    const bool attached =
        Query("ATTACH DATABASE ?1 AS made;", {PlainFileName(output_.file().name())}, none);
    if (!attached) return Fail("");
    if (!Run("INSERT INTO main." + quoted + " (" + columns + ") SELECT " + columns + " FROM made." +
             quoted + ";")) {
      return Fail("");
    }
    if (!Run("COMMIT;")) return Fail("");
    in_transaction_ = false;
    Run("DETACH DATABASE made;");
    if (sqlite3_close(db_) != SQLITE_OK) return Fail("");
    db_ = nullptr;
    output_.file().Discard();
    return kExportSuccess;
  }

  bool Run(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // Runs `sql` with `texts` bound as ?1, ?2 and on; sets `first` to the
  // first value of its first row, or empty for none. Returns whether it ran.
  bool Query(const char* sql, std::initializer_list<std::string_view> texts, std::string& first) {
    sqlite3_stmt* query = nullptr;
    bool ran = sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) == SQLITE_OK;
    int at = 0;
    for (const std::string_view text : texts) {
      ran = ran && sqlite3_bind_text(query, ++at, text.data(), static_cast<int>(text.size()),
                                     SQLITE_STATIC) == SQLITE_OK;
    }
    const int stepped = ran ? sqlite3_step(query) : SQLITE_ERROR;
    const auto* value = stepped == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0))
                            : nullptr;
    first = value != nullptr ? value : "";
    sqlite3_finalize(query);
    return stepped == SQLITE_ROW || stepped == SQLITE_DONE;
  }

  // Undoes the transaction and closes the database.
  void Close() {
    if (insert_ != nullptr) sqlite3_finalize(insert_);
    insert_ = nullptr;
    const bool undone = db_ != nullptr && in_transaction_;
    if (db_ != nullptr) {
      if (in_transaction_) Run("ROLLBACK;");
      sqlite3_close(db_);
    }
    in_transaction_ = false;
    db_ = nullptr;
    if (undone && !fresh_) RollBackAJournalLeft();
  }

  // A failed write (a full disk) can leave the library unable to undo its
  // transaction: the file stays grown, its hot journal beside it for the
  // next reader to roll back. The export is that next reader, so the file
  // is as it was when the program ends. A journal whose header was never
  // written is no hot one; held exclusively, the database has no other
  // writer whose journal it could be, so it goes too.
  void RollBackAJournalLeft() {
    sqlite3* again = nullptr;
    if (sqlite3_open_v2(opened_.c_str(), &again, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(again, 5000);
      sqlite3_exec(again, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
      if (sqlite3_exec(again, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // By the library's own name for it and its own call.
        const char* const journal = sqlite3_filename_journal(sqlite3_db_filename(again, "main"));
        sqlite3_vfs* const files = sqlite3_vfs_find(nullptr);
        if (journal != nullptr && files != nullptr) files->xDelete(files, journal, 0);
        sqlite3_exec(again, "ROLLBACK;", nullptr, nullptr, nullptr);
      }
    }
    sqlite3_close(again);
  }

  // Says what failed (the library's words when `reason` is empty) of
  // `path` or else the output, undoes everything and returns the output's
  // exit code, whatever failed.
  ExitCode Fail(const std::string& reason, std::string_view path = {}) {
    if (db_ != nullptr && (sqlite3_errcode(db_) & 0xFF) == SQLITE_NOMEM) OutOfMemory();
    std::string said = reason;
    if (said.empty()) {
      said = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open the database";
      // The file may be written; the folder takes no journal beside it.
      if (db_ != nullptr && sqlite3_extended_errcode(db_) == SQLITE_READONLY_DIRECTORY) {
        said = "cannot make its journal in the folder " + ExpandPath(FolderOfOutput(opened_)) +
               " (Access denied)";
      }
    }
    SayExportProblem(path.empty() ? std::string_view(output_.shown()) : path, said);
    Close();
    output_.file().Discard();
    return kExportOutputError;
  }

  // The library's failed allocations stop the export as the program's own
  // do: undone, then exit 5.
  [[noreturn]] void OutOfMemory() {
    Close();
    StopExportOutOfMemory();
  }

  const ExportOptions& options_;
  const RecordStyle& style_;
  OutputFile& output_;
  const ValuePlan plan_ = PlanOf(style_);
  TableValues values_;
  bool source_after_ = false;  // appending the FILE to a table that has a Source
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool in_transaction_ = false;
  bool fresh_ = false;            // written beside the target, to be put in its place
  std::string opened_;            // the name the library opened
  std::string sources_;           // the table's Source column, when the rows have one
  bool keyed_by_record_ = false;  // appending to a table whose key is Record alone
};

}  // namespace

ExitCode OpenSqliteWriter(const ExportOptions& options, const RecordStyle& style,
                          OutputFile& output, std::unique_ptr<ExportWriter>& writer) {
  auto sqlite = std::make_unique<SqliteTable>(options, style, output);
  if (const ExitCode failed = sqlite->Open()) return failed;
  writer = std::move(sqlite);
  return kExportSuccess;
}

}  // namespace vintrell
