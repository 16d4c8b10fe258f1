/*
 * Builds one Excel sheet of records through libxlsxwriter and saves it when the export ends. The
 * style's columns become a list of cell steps once, and that list drives the heading row, every
 * record's row and the final widths, so a step's index is its sheet column throughout. Open comes
 * first, then Add for each record, then Finish, which alone has the library write the file. The
 * first failure inside the table is remembered, frees the workbook and discards the file; later
 * calls return its code.
 */
#include "export/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export/export_messages.h"
#include "text/code_page.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;

// What a cell reads from the record.
enum class Cell : std::uint8_t { kNumber, kRaw, kSource, kText, kFlag, kCount, kEnumeratedText, kCode };
// One sheet column. `values` is set for kEnumeratedText alone and `place` for kText alone;
// `offset` stays 0 for the number, raw and source cells, which read no single byte.
struct CellStep {
  Cell cell;
  std::uint16_t offset = 0;
  const record_layout::ValueTable* values = nullptr;
  FieldPlace place{};
  std::string_view heading;
};

// An enumerated field gives two steps, its text and then its code, both from the same byte, so the
// sheet can be wider than the style's list: Record, a flag and an enumerated field are three ids
// but four steps.
std::vector<CellStep> CellSteps(const RecordStyle& style) {
  std::vector<CellStep> steps;
  for (const ColumnId id : style.columns.view()) {
    const std::string_view heading = ColumnKey(id, style.names);
    if (id == kRecordColumn) {
      steps.push_back({Cell::kNumber, 0, nullptr, {}, heading});
      continue;
    }
    if (id == kRawColumn) {
      steps.push_back({Cell::kRaw, 0, nullptr, {}, heading});
      continue;
    }
    if (id == kSourceColumn) {
      steps.push_back({Cell::kSource, 0, nullptr, {}, heading});
      continue;
    }
    const FieldDescription& field = ColumnField(id);
    const auto offset = static_cast<std::uint16_t>(field.place.offset);
    switch (field.kind) {
      case FieldKind::kText:
        steps.push_back({Cell::kText, offset, nullptr, field.place, heading});
        break;
      case FieldKind::kFlag:
        steps.push_back({Cell::kFlag, offset, nullptr, {}, heading});
        break;
      case FieldKind::kCount:
        steps.push_back({Cell::kCount, offset, nullptr, {}, heading});
        break;
      case FieldKind::kEnumerated:
        steps.push_back({Cell::kEnumeratedText, offset, field.values, {}, heading});
        steps.push_back({Cell::kCode, offset, nullptr, {}, CodeColumnKey(id, style.names)});
        break;
    }
  }
  return steps;
}

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The format reads _xHHHH_ in a string as the character HHHH (that is how
// the library writes control bytes); a text that holds those seven
// characters itself has its underscore written as _x005F_, so that it
// reads back as typed.
std::string EscapeEscapes(std::string text) {
  // "_x0041_" becomes "_x005F_x0041_": the insert moves the old underscore from 0 to 6, `at`
  // follows it there, and the search resumes at 7, so the same match is not escaped again. In
  // "_x0041_x0042_" the shared underscore is still found as the start of the second match.
  for (std::size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 1)) {
    if (at + 7 <= text.size() && IsHexDigit(text[at + 2]) && IsHexDigit(text[at + 3]) &&
        IsHexDigit(text[at + 4]) && IsHexDigit(text[at + 5]) && text[at + 6] == '_') {
      text.insert(at, "_x005F");
      at += 6;
    }
  }
  return text;
}

// How many characters a UTF-8 text shows.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of U+2400 (E2 90
  // 80) count once.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

class XlsxTable : public RecordTable {
 public:
  XlsxTable(const ExportOptions& options, const RecordStyle& style, OutputFile& output)
      : options_(options), style_(style), output_(output), steps_(CellSteps(style)) {
    widths_.resize(steps_.size());
  }
  // Frees the book of a table that was dropped or finished as incomplete. Fail and Finish clear
  // the pointer once the book is gone, so it is not freed twice.
  ~XlsxTable() override {
    if (book_ != nullptr) lxw_workbook_free(book_);
  }

  int Open() {
    if (const int failed = output_.Create(); failed != 0) return failed;
    // The library writes the file by its name at the close.
    if (output_.file().Close() != 0) return Fail("cannot close the file");
    // The other options stay zero, which leaves constant_memory off: the library keeps the cells
    // in memory until the close, so a full disk may show only in Finish.
    lxw_workbook_options book_options{};
    book_options.use_zip64 = LXW_TRUE;  // a large sheet passes 4 GB unpacked
    book_ = workbook_new_opt(output_.file().name().c_str(), &book_options);
    if (book_ == nullptr) return Fail("cannot make the workbook");
    // The library returns null for a name that Excel does not allow, such as one over 31
    // characters.
    sheet_ = workbook_add_worksheet(book_, options_.table.c_str());
    bold_ = workbook_add_format(book_);
    if (sheet_ == nullptr || bold_ == nullptr) return Fail("cannot make the sheet");
    format_set_bold(bold_);
    for (std::size_t i = 0; i < steps_.size() && failed_ == 0; ++i) {
      const std::string heading(steps_[i].heading);
      Check(worksheet_write_string(sheet_, 0, Column(i), heading.c_str(), bold_));
      widths_[i] = heading.size();
    }
    return failed_;
  }

  int Add(const ForumRecord& record, std::uint64_t number) override {
    if (failed_ != 0) return failed_;
    // Row 0 is the heading, so the raised count is also the record's row. Were kMaxSheetRows 10,
    // records would fill rows 1 to 9 and the tenth would fail.
    if (++rows_ >= kMaxSheetRows) {
      return Fail("a sheet holds at most " + std::to_string(kMaxSheetRows - 1) + " records");
    }
    const auto row = static_cast<lxw_row_t>(rows_);
    const unsigned char* const bytes = record.bytes().data();
    // Shared by all texts of the record, so that several NULs still count as one record.
    bool held_nul = false;
    for (std::size_t i = 0; i < steps_.size() && failed_ == 0; ++i) {
      const CellStep& step = steps_[i];
      const lxw_col_t column = Column(i);
      // Read for every step, though only flags, counts, codes and enumerated texts use it.
      const std::uint8_t byte = bytes[step.offset];
      switch (step.cell) {
        case Cell::kNumber:
          // Excel keeps numbers as doubles, exact for whole numbers up to 2^53.
          Check(worksheet_write_number(sheet_, row, column, static_cast<double>(number), nullptr));
          break;
        case Cell::kRaw:
          WriteText(row, i, Hex(record));
          break;
        case Cell::kText:
          WriteText(row, i, Utf8Text(RecordText(record.bytes(), step.place), held_nul));
          break;
        case Cell::kSource:
          WriteText(row, i, EscapeEscapes(std::string(style_.source)));
          break;
        case Cell::kFlag:
          Check(worksheet_write_boolean(sheet_, row, column, byte != 0, nullptr));
          break;
        case Cell::kCount:
        case Cell::kCode:
          Check(worksheet_write_number(sheet_, row, column, byte, nullptr));
          break;
        case Cell::kEnumeratedText:
          WriteText(row, i, std::string(EnumeratedName(*step.values, byte)));
          break;
      }
    }
    if (held_nul) ++records_with_nul_;
    return failed_;
  }

  int Finish(bool complete) override {
    // Undone, the book is freed and the file removed.
    if (!complete || failed_ != 0) return failed_;
    const auto last_column = Column(steps_.size() - 1);
    worksheet_freeze_panes(sheet_, 1, 0);
    // With no records `rows_` is 0 and the filter covers the heading row alone.
    Check(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(rows_), last_column));
    for (std::size_t i = 0; i < steps_.size() && failed_ == 0; ++i) {
      // Room for the filter's button beside the heading; Excel's widest.
      const double width = static_cast<double>(std::min<std::size_t>(widths_[i] + 3, 255));
      Check(worksheet_set_column(sheet_, Column(i), Column(i), width, nullptr));
    }
    // A failure above has already freed the book, so it must not reach the close.
    if (failed_ != 0) return failed_;
    const lxw_error closed = workbook_close(book_);
    // The close frees the book even when it fails, so the pointer is cleared before Fail could
    // free it again.
    book_ = nullptr;  // closing frees it
    return closed != LXW_NO_ERROR ? Fail(lxw_strerror(closed)) : 0;
  }

  std::uint64_t records_with_nul() const override { return records_with_nul_; }

 private:
  static lxw_col_t Column(std::size_t i) { return static_cast<lxw_col_t>(i); }

  static std::string Hex(const ForumRecord& record) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : record.bytes()) {
      hex += kDigits[c >> 4];
      hex += kDigits[c & 0xF];
    }
    return hex;
  }

  // The text in UTF-8 as the format stores it, a NUL as U+2400.
  std::string Utf8Text(std::string_view text, bool& held_nul) const {
    std::string utf8;
    for (const char c : text) {
      if (c == '\0') {
        // The library takes C strings, so a NUL left in the text would end the cell there.
        held_nul = true;
        utf8 += "\u2400";
      } else {
        utf8 += Utf8Of(style_.page, static_cast<unsigned char>(c));
      }
    }
    return EscapeEscapes(std::move(utf8));
  }

  void WriteText(lxw_row_t row, std::size_t i, const std::string& text) {
    // An empty text is an empty cell: the format has no empty string cell.
    if (text.empty()) return;
    widths_[i] = std::max(widths_[i], CharacterCount(text));
    Check(worksheet_write_string(sheet_, row, Column(i), text.c_str(), nullptr));
  }

  // A failed write fails the table; the loops stop at it.
  void Check(lxw_error error) {
    // This includes a text over Excel's 32,767 characters, which the library refuses.
    if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
  }

  // Says what failed, frees the book and removes the file, once.
  int Fail(const std::string& reason) {
    // Only the first reason is reported. Once the book is freed `sheet_` dangles, which is why the
    // callers' loops test `failed_` before each write.
    if (failed_ != 0) return failed_;
    failed_ = kExportOutputError;
    SayExportProblem(output_.shown(), reason);
    if (book_ != nullptr) lxw_workbook_free(book_);
    book_ = nullptr;
    output_.file().Discard();
    return kExportOutputError;
  }

  // These three are held by reference and must outlive the table.
  const ExportOptions& options_;
  const RecordStyle& style_;
  OutputFile& output_;
  std::vector<CellStep> steps_;
  std::vector<std::size_t> widths_;  // characters of each column's longest text
  lxw_workbook* book_ = nullptr;
  // The sheet and the format belong to the book and are freed with it.
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::uint64_t rows_ = 0;  // the records written
  std::uint64_t records_with_nul_ = 0;
  int failed_ = 0;  // the exit code of the first failure
};

}  // namespace

// `table` is set only on success; on failure it is left as it was and the code is returned.
int OpenXlsxTable(const ExportOptions& options, const RecordStyle& style, OutputFile& output,
                  std::unique_ptr<RecordTable>& table) {
  auto xlsx = std::make_unique<XlsxTable>(options, style, output);
  if (const int failed = xlsx->Open(); failed != 0) return failed;
  table = std::move(xlsx);
  return 0;
}

}  // namespace vintrell
