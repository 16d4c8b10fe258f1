// The page's tables (page_tables.h) as it reads them, and a column's text.
#include "page_tables.h"

#include <emscripten/emscripten.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"
#include "page_file.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

using vintrell_page::FieldDescription;
using vintrell_page::TableColumn;

// Hands `take` the pieces of column `column`'s text of record `index`, whose
// bytes are `record`, in order: its fields' texts (a flag as "Yes" or
// "No") and the ':' between them, or the record's number from 1.
template <typename Take>
void TakeColumnText(std::span<const unsigned char, vintrell::kRecordSize> record, std::size_t index,
                    std::size_t column, Take take) {
  if (column >= vintrell_page::kTableColumnCount) return;
  const TableColumn& shown = vintrell_page::kTableColumns[column];
  if (shown.fields[0] == nullptr) {
    std::array<char, 24> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), index + 1);
    take(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    return;
  }
  for (std::size_t f = 0; f < shown.fields.size() && shown.fields[f] != nullptr; ++f) {
    if (f > 0) take(std::string_view(":"));
    const FieldDescription& field = *shown.fields[f];
    if (field.kind == vintrell::record_layout::FieldKind::kFlag) {
      take(vintrell::YesNoText(record[field.place.offset]).view());
    } else {
      take(vintrell::RecordText(record, field.place));
    }
  }
}

// The texts are the page's own and printable; a quote or a backslash is
// escaped all the same.
void AppendJsonText(std::string& to, std::string_view text) {
  to += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') to += '\\';
    to += c;
  }
  to += '"';
}

// "Service and GoWord: the service and …", {byte} filled in.
std::string ColumnTitle(const TableColumn& column) {
  std::string title;
  for (const vintrell_page::FieldDescription* field : column.fields) {
    if (field == nullptr) continue;
    if (!title.empty()) title += " and ";
    title += field->name;
  }
  if (!title.empty()) title += ": ";
  std::string about(column.about);
  constexpr std::string_view kByte = "{byte}";
  if (const std::size_t at = about.find(kByte); at != std::string::npos && column.fields[0]) {
    about.replace(at, kByte.size(), std::to_string(column.fields[0]->place.offset));
  }
  return title + about;
}

}  // namespace

namespace vintrell_page {

void AppendColumnText(std::string& to, std::span<const unsigned char, vintrell::kRecordSize> record,
                      std::size_t index, std::size_t column) {
  TakeColumnText(record, index, column, [&](std::string_view piece) { to += piece; });
}

std::size_t ColumnTextSize(std::span<const unsigned char, vintrell::kRecordSize> record,
                           std::size_t index, std::size_t column) {
  std::size_t size = 0;
  TakeColumnText(record, index, column, [&](std::string_view piece) { size += piece.size(); });
  return size;
}

}  // namespace vintrell_page

extern "C" {

// The page's tables, as JSON: {"recordSize":640,"columns":[{"key":..,
// "label":..,"title":..,"numeric":..,"fields":[names]},..],"codePages":
// [{"name":..,"description":..},..]}. A column is numeric when it shows
// the record's number; a code page's place in the list is its number in
// every query.
EMSCRIPTEN_KEEPALIVE void vintrell_page_tables() {
  std::string& answer = vintrell_page::PageAnswer();
  answer = "{\"recordSize\":" + std::to_string(vintrell::kRecordSize) + ",\"columns\":[";
  for (const TableColumn& column : vintrell_page::kTableColumns) {
    if (answer.back() != '[') answer += ',';
    answer += "{\"key\":";
    AppendJsonText(answer, column.key);
    answer += ",\"label\":";
    AppendJsonText(answer, column.label);
    answer += ",\"title\":";
    AppendJsonText(answer, ColumnTitle(column));
    answer += ",\"numeric\":";
    answer += column.fields[0] == nullptr ? "true" : "false";
    answer += ",\"fields\":[";
    for (const vintrell_page::FieldDescription* field : column.fields) {
      if (field == nullptr) continue;
      if (answer.back() != '[') answer += ',';
      AppendJsonText(answer, field->name);
    }
    answer += "]}";
  }
  answer += "],\"codePages\":[";
  for (const vintrell::NamedCodePage& named : vintrell::kNamedCodePages) {
    if (answer.back() != '[') answer += ',';
    answer += "{\"name\":";
    AppendJsonText(answer, named.name);
    answer += ",\"description\":";
    AppendJsonText(answer, named.description);
    answer += '}';
  }
  answer += "]}";
}

}  // extern "C"
