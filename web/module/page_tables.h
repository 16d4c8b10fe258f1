// The table's own columns and the code pages' menu, as the page shows them.
// The page builds its table's header, its column boxes and its menu from
// vintrell_page_tables, and every query that answers a column's texts (the
// rows, their widths, the sort) reads them here: a column or a code page is
// added in one place.
#ifndef VINTRELL_WEB_MODULE_PAGE_TABLES_H_
#define VINTRELL_WEB_MODULE_PAGE_TABLES_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"

namespace vintrell_page {

using vintrell::record_layout::FieldDescription;
using vintrell::record_layout::FieldNamed;

struct TableColumn {
  std::string_view key;    // the page's name for it
  std::string_view label;  // its heading, as the lister's condensed listing heads it
  // What it shows, after its fields' names in its heading's title; {byte}
  // stands for its first field's offset.
  std::string_view about;
  // The fields it shows, joined by ':'; none for the record's number.
  std::array<const FieldDescription*, 2> fields;
};

// In the table's order, the number first, as the condensed listing has them.
inline constexpr TableColumn kTableColumns[] = {
    {"number", "#", "The record's number in the file, from 1", {}},
    {"name", "Forum name", "the forum's name", {&FieldNamed("ForumName")}},
    {"srvGo",
     "Srv:GO Word",
     "the service and the word a forum list selects the forum by",
     {&FieldNamed("Service"), &FieldNamed("GoWord")}},
    {"inc", "Inc", "Yes when its flag (byte {byte}) is set", {&FieldNamed("Pass1Active")}},
    {"path", "Path", "the forum's folder", {&FieldNamed("Path")}},
    {"user", "User Name", "the user name kept for the forum", {&FieldNamed("UserName")}},
};
inline constexpr std::size_t kTableColumnCount = std::size(kTableColumns);

// A column shows texts and flags, the kinds AppendColumnText reads.
constexpr bool ColumnsShowTextsAndFlags() {
  using vintrell::record_layout::FieldKind;
  for (const TableColumn& column : kTableColumns) {
    for (const FieldDescription* field : column.fields) {
      if (field != nullptr && field->kind != FieldKind::kText && field->kind != FieldKind::kFlag) {
        return false;
      }
    }
  }
  return true;
}
static_assert(ColumnsShowTextsAndFlags(), "a table column shows a field it cannot read");

// Appends column `column`'s text of record `index`, whose bytes are
// `record`, raw: its fields' texts (a flag as "Yes" or "No") joined by ':',
// or the record's number from 1.
void AppendColumnText(std::string& to, std::span<const unsigned char, vintrell::kRecordSize> record,
                      std::size_t index, std::size_t column);

// The size of that text, which the table's widths take from every record
// as the file is read in, without making it.
std::size_t ColumnTextSize(std::span<const unsigned char, vintrell::kRecordSize> record,
                           std::size_t index, std::size_t column);

}  // namespace vintrell_page

#endif  // VINTRELL_WEB_MODULE_PAGE_TABLES_H_
