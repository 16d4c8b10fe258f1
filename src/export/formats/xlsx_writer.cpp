// -f xlsx: the records as one sheet of a spreadsheet. The sheet is named as
// the table; its header row is bold, frozen and has an autofilter. Texts are
// text cells (never formulas, so 0123, 1/2 and =A1 stay as written), counts
// and codes numbers, flags booleans; each column is as wide as its longest
// text. A NUL, which the library's strings cannot hold, is U+2400 as in the
// SQL; other control bytes are the format's escapes, which readers turn
// back into the bytes.
#include <sys/types.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/formats/export_writer.h"
#include "export/formats/table_values.h"
#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "text/text_escapes.h"

namespace vintrell {
namespace {

// A sheet's rows, the header's among them.
constexpr std::uint64_t kMaxSheetRows = 1048576;

// Keeps the library's own "[ERROR]" lines, which it prints to the C stream
// stderr, off standard error while it lives: the program says each failure
// itself, to the descriptor, which this leaves alone. One at a time.
class LibraryMessagesHeld {
 public:
  LibraryMessagesHeld()
      : saved_(stderr),
        dropping_(fopencookie(nullptr, "w",
                              cookie_io_functions_t{nullptr, DropBytes, nullptr, nullptr})) {
    // glibc's stderr is a variable a program may set; the library reads it
    // at each message.
    if (dropping_ != nullptr) stderr = dropping_;
  }
  ~LibraryMessagesHeld() {
    if (dropping_ == nullptr) return;
    stderr = saved_;
    std::fclose(dropping_);
  }
  LibraryMessagesHeld(const LibraryMessagesHeld&) = delete;
  LibraryMessagesHeld& operator=(const LibraryMessagesHeld&) = delete;

  // False when the dropping stream could not be made: then nothing is held.
  bool holding() const { return dropping_ != nullptr; }

 private:
  static ssize_t DropBytes(void* /*cookie*/, const char* /*bytes*/, size_t size) {
    return static_cast<ssize_t>(size);
  }

  std::FILE* saved_;
  std::FILE* dropping_;
};

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The format reads _xHHHH_ in a string as the character HHHH (that is how
// the library writes control bytes), and Calc takes 1 to 3 digits too
// (_x2_, _xb_); a text that holds such a run itself has its underscore
// written as _x005F_, so that it reads back as typed.
std::string EscapeEscapes(std::string text) {
  for (std::size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 1)) {
    std::size_t digits = 0;
    while (digits < 4 && at + 2 + digits < text.size() && IsHexDigit(text[at + 2 + digits])) {
      ++digits;
    }
    const std::size_t end = at + 2 + digits;
    if (digits > 0 && end < text.size() && text[end] == '_') {
      text.insert(at, "_x005F");
      at += 6;
    }
  }
  return text;
}

// How many characters a UTF-8 text shows.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

class XlsxTable : public ExportWriter {
 public:
  XlsxTable(std::string sheet, const RecordStyle& style, OutputFile& output)
      : sheet_name_(std::move(sheet)), style_(style), output_(output), values_(plan_, true) {
    ForEachTableColumn(plan_,
                       [&](std::string_view key, ValueKind, bool) { headings_.push_back(key); });
    widths_.resize(headings_.size());
  }
  ~XlsxTable() override {
    if (book_ != nullptr) lxw_workbook_free(book_);
  }

  ExitCode Open() {
    const SourceDate made = ReadSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH"));
    if (!made.problem.empty()) {
      SayExportProblem("", made.problem);
      return kExportUsageError;
    }
    if (const ExitCode failed = output_.Create()) return failed;
    if (!quiet_.holding()) OutOfMemory();
    // The library writes the file by its name at the close.
    if (output_.file().Close() != 0) return Fail("cannot close the file");
    // Rows go out to a temporary file as they are written, so memory stays
    // flat; it is made beside the output, where the room for the export
    // is, not in a /tmp that may be memory itself.
    lxw_workbook_options book_options{};
    book_options.constant_memory = LXW_TRUE;
    book_options.use_zip64 = LXW_TRUE;  // a large sheet passes 4 GB unpacked
    std::string folder = std::filesystem::path(output_.file().name()).parent_path().string();
    if (folder.empty()) folder = ".";
    book_options.tmpdir = folder.data();
    KeepHeadroom();
    errno = 0;
    book_ = workbook_new_opt(output_.file().name().c_str(), &book_options);
    if (book_ == nullptr) OutOfMemory();  // it only allocates
    errno = 0;
    sheet_ = workbook_add_worksheet(book_, sheet_name_.c_str());
    if (sheet_ == nullptr) {
      // The name is one the options took, so the library lacked memory or
      // its temporary file.
      if (errno == ENOMEM) OutOfMemory();
      return Fail("cannot make the sheet's temporary file in " + folder);
    }
    if (made.seconds) {
      // The one part of the book that is not the records. The library
      // takes 0 for "now": the first second of 1970 stands in for it.
      lxw_doc_properties properties{};
      properties.created = static_cast<time_t>(std::max<std::int64_t>(*made.seconds, 1));
      Check(workbook_set_properties(book_, &properties));
      if (failed_) return failed_;
    }
    bold_ = workbook_add_format(book_);
    flag_ = workbook_add_format(book_);
    if (bold_ == nullptr || flag_ == nullptr) OutOfMemory();
    format_set_bold(bold_);
    // Calc shows a boolean cell as 1 or 0 once edited, or in some rows
    // only; this shows TRUE and FALSE in every row, and changes no Excel.
    format_set_num_format(flag_, "\"TRUE\";\"TRUE\";\"FALSE\"");
    for (std::size_t i = 0; i < headings_.size() && !failed_; ++i) {
      const std::string heading(headings_[i]);
      Check(worksheet_write_string(sheet_, 0, Column(i), heading.c_str(), bold_));
      widths_[i] = heading.size();
    }
    return failed_;
  }

  ExitCode Expect(const IncomingFile& file) override {
    if (failed_) return failed_;
    if (!file.records || rows_ + *file.records < kMaxSheetRows) return kExportSuccess;
    return Fail("too many records for one sheet: " + std::to_string(rows_ + *file.records) +
                    " of at most " + std::to_string(kMaxSheetRows - 1),
                file.path);
  }

  ExitCode Add(const ForumRecord& record, std::uint64_t number) override {
    if (failed_) return failed_;
    if (++rows_ >= kMaxSheetRows) {
      return Fail("a sheet holds at most " + std::to_string(kMaxSheetRows - 1) + " records");
    }
    const auto row = static_cast<lxw_row_t>(rows_);
    const std::span<const TableValue> values = values_.Of(record, number, style_.source);
    for (std::size_t i = 0; i < values.size() && !failed_; ++i) {
      const TableValue& value = values[i];
      switch (value.type) {
        case TableValue::Type::kNumber:
          Check(worksheet_write_number(sheet_, row, Column(i), static_cast<double>(value.number),
                                       nullptr));
          break;
        case TableValue::Type::kFlag:
          Check(worksheet_write_boolean(sheet_, row, Column(i), value.number != 0, flag_));
          break;
        case TableValue::Type::kText:
          WriteText(row, i, EscapeEscapes(std::string(value.text)));
          break;
        case TableValue::Type::kBytes:
          WriteText(row, i, Hex(value.text));
          break;
      }
    }
    if (values_.held_nul()) ++records_with_nul_;
    return failed_;
  }

  ExitCode Finish(bool complete) override {
    // Undone, the book is freed and the file removed.
    if (!complete || failed_) return failed_;
    const auto last_column = Column(headings_.size() - 1);
    worksheet_freeze_panes(sheet_, 1, 0);
    Check(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(rows_), last_column));
    for (std::size_t i = 0; i < headings_.size() && !failed_; ++i) {
      // Room for the filter's button beside the heading; Excel's widest.
      const double width = static_cast<double>(std::min<std::size_t>(widths_[i] + 3, 255));
      Check(worksheet_set_column(sheet_, Column(i), Column(i), width, nullptr));
    }
    if (failed_) return failed_;
    KeepHeadroom();
    errno = 0;
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;  // closing frees it
    if (closed != LXW_NO_ERROR) Check(closed);
    return failed_;
  }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  static lxw_col_t Column(std::size_t i) { return static_cast<lxw_col_t>(i); }

  static std::string Hex(std::string_view bytes) {
    std::string hex(2 * bytes.size(), '\0');
    PutHex(hex.data(), bytes);
    return hex;
  }

  void WriteText(lxw_row_t row, std::size_t i, const std::string& text) {
    // An empty text is an empty cell: the format has no empty string cell.
    if (text.empty()) return;
    widths_[i] = std::max(widths_[i], CharacterCount(text));
    Check(worksheet_write_string(sheet_, row, Column(i), text.c_str(), nullptr));
  }

  // A failed write fails the table; the loops stop at it. The library
  // says a failed allocation of its own, but one inside zlib or the C
  // library comes back as a zip or file error: errno tells it.
  void Check(lxw_error error) {
    if (error == LXW_NO_ERROR) return;
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED || errno == ENOMEM) OutOfMemory();
    static_cast<void>(Fail(lxw_strerror(error)));  // failed_ holds it for the caller
  }

  // Says what failed, of `path` or else the output, frees the book and
  // removes the file, once.
  ExitCode Fail(const std::string& reason, std::string_view path = {}) {
    if (failed_) return failed_;
    failed_ = kExportOutputError;
    SayExportProblem(path.empty() ? std::string_view(output_.shown()) : path, reason);
    Undo();
    return kExportOutputError;
  }

  // Undoes, then stops as every failed allocation stops the program.
  [[noreturn]] void OutOfMemory() {
    Undo();
    StopExportOutOfMemory();
  }

  // The library does not always survive its own failed allocations (a
  // worksheet half made is freed through pointers never set): the calls
  // that allocate most are given room first, so that an allocation fails
  // here, a clean stop, and the room, given back, is there for theirs.
  void KeepHeadroom() {
    constexpr std::size_t kHeadroom = std::size_t{4} << 20;
    void* const room = std::malloc(kHeadroom);
    if (room == nullptr) OutOfMemory();
    // Else the compiler may leave out an allocation freed unused.
    asm volatile("" : : "r"(room) : "memory");
    std::free(room);
  }

  void Undo() {
    if (book_ != nullptr) lxw_workbook_free(book_);
    book_ = nullptr;
    output_.file().Discard();
  }

  const std::string sheet_name_;
  const RecordStyle& style_;
  OutputFile& output_;
  const ValuePlan plan_ = PlanOf(style_);
  TableValues values_;
  std::vector<std::string_view> headings_;
  std::vector<std::size_t> widths_;  // characters of each column's longest text
  LibraryMessagesHeld quiet_;        // until the book is freed, which the body does first
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* flag_ = nullptr;
  std::uint64_t rows_ = 0;  // the records written
  std::uint64_t records_with_nul_ = 0;
  ExitCode failed_;  // the exit code of the first failure
};

}  // namespace

ExitCode OpenXlsxWriter(std::string sheet, const RecordStyle& style, OutputFile& output,
                        std::unique_ptr<ExportWriter>& writer) {
  auto xlsx = std::make_unique<XlsxTable>(std::move(sheet), style, output);
  if (const ExitCode failed = xlsx->Open()) return failed;
  writer = std::move(xlsx);
  return kExportSuccess;
}

}  // namespace vintrell
