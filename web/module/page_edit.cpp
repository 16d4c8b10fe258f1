// The page's Edit mode: a forum's texts, flags and modes as the exporter
// writes them, and the record an edit of them makes. The record is made by
// the import's own assembly, starting from the record's bytes as a row's Raw
// does, so the page takes, refuses and writes exactly what vintrell-import
// does with the same values. Answers go through PageAnswer, as the other
// queries' do.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/columns/export_columns.h"
#include "export/formats/record_style.h"
#include "forumfile/forum_record.h"
#include "forumfile/record_writing.h"
#include "import/import_row.h"
#include "import/record_assembly.h"
#include "page_file.h"

namespace {

using vintrell::CellValue;
using vintrell::ColumnId;
using vintrell::kRecordSize;
using vintrell::record_layout::FieldKind;

// `text` (UTF-8) as a JSON string.
void AppendJsonString(std::string& to, std::string_view text) {
  to += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      to += '\\';
      to += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      to += escaped;
    } else {
      to += c;
    }
  }
  to += '"';
}

// The column a problem's slot belongs to: a Code's is its field's.
ColumnId FieldColumnOf(vintrell::ColumnSlot slot) {
  return slot >= vintrell::kCodeSlots ? static_cast<ColumnId>(slot - vintrell::kCodeSlots + 1)
                                      : slot;
}

}  // namespace

extern "C" {

// The editable fields of `record` (640 bytes) read in code page `page` (as
// the menu numbers them), as JSON: [{"name","label","kind","value"}] for
// every text ("text", its UTF-8 as the exporter writes it), flag ("flag",
// true or false) and mode ("mode", its Text, with "names": the texts the
// field's table has), in the record's order.
EMSCRIPTEN_KEEPALIVE void vintrell_page_edit_fields(const unsigned char* record, int page) {
  const std::span<const unsigned char, kRecordSize> bytes(record, kRecordSize);
  std::string& answer = vintrell_page::PageAnswer();
  answer = "[";
  std::string text;
  for (const vintrell::record_layout::FieldDescription& field : vintrell::record_layout::kFields) {
    if (field.kind == FieldKind::kCount) continue;
    if (answer.size() > 1) answer += ',';
    answer += "{\"name\":";
    AppendJsonString(answer, field.name);
    answer += ",\"label\":";
    AppendJsonString(answer, field.label);
    switch (field.kind) {
      case FieldKind::kText:
        text.clear();
        vintrell::DecodeText(vintrell::RecordText(bytes, field.place),
                             vintrell_page::PageNumbered(page), text);
        answer += ",\"kind\":\"text\",\"value\":";
        AppendJsonString(answer, text);
        break;
      case FieldKind::kFlag:
        answer += ",\"kind\":\"flag\",\"value\":";
        answer += bytes[field.place.offset] != 0 ? "true" : "false";
        break;
      case FieldKind::kEnumerated: {
        answer += ",\"kind\":\"mode\",\"value\":";
        AppendJsonString(answer,
                         vintrell::EnumeratedName(*field.values, bytes[field.place.offset]));
        answer += ",\"names\":[";
        for (std::size_t code = 0; code < field.values->names.size(); ++code) {
          if (code > 0) answer += ',';
          AppendJsonString(answer, field.values->names[code]);
        }
        answer += ']';
        break;
      }
      case FieldKind::kCount:
        break;
    }
    answer += '}';
  }
  answer += ']';
}

// The record that `record` (640 bytes, the base) becomes with the values in
// `edits` (`size` bytes): entries of a kind byte ('t' a text or a mode's
// Text, UTF-8; 'f' a flag, "true" or "false"), the field's name, NUL, the
// value, NUL. Returns 0 with the 640 bytes as the answer; or 1 with what
// the import says of the values it refuses, as JSON:
// [{"name":FIELD,"message":"FIELD: what"}].
EMSCRIPTEN_KEEPALIVE int vintrell_page_edit_record(const unsigned char* record, int page,
                                                   const char* edits, std::size_t size) {
  // Its cells' strings outgrow nothing, but the row is large for the stack.
  static vintrell::ImportRow row;
  row.Clear();
  row.cells[vintrell::kRawColumn] = {
      CellValue::Kind::kBlob, std::string(reinterpret_cast<const char*>(record), kRecordSize)};
  std::string& answer = vintrell_page::PageAnswer();
  const std::string_view entries(edits, size);
  for (std::size_t at = 0; at < entries.size();) {
    const char kind = entries[at];
    const std::size_t name_end = entries.find('\0', at + 1);
    const std::size_t value_end = entries.find('\0', name_end + 1);
    if (name_end == std::string_view::npos || value_end == std::string_view::npos) break;
    const std::string_view name = entries.substr(at + 1, name_end - at - 1);
    const std::string_view value = entries.substr(name_end + 1, value_end - name_end - 1);
    at = value_end + 1;
    const std::optional<vintrell::ColumnSlot> slot = vintrell::SlotNamed(name);
    if (!slot) {
      answer = "[{\"name\":";
      AppendJsonString(answer, name);
      answer += ",\"message\":\"no such field\"}]";
      return 1;
    }
    CellValue& cell = row.cells[*slot];
    if (kind == 'f') {
      cell = {CellValue::Kind::kBool, {}, value == "true"};
    } else {
      cell = {CellValue::Kind::kText, std::string(value)};
    }
  }
  vintrell::RecordBytes made{};
  std::vector<vintrell::ValueProblem> problems;
  vintrell::RecordAssembly(vintrell_page::PageNumbered(page)).Build(row, made, problems);
  if (problems.empty()) {
    answer.assign(reinterpret_cast<const char*>(made.data()), made.size());
    return 0;
  }
  answer = "[";
  for (const vintrell::ValueProblem& problem : problems) {
    if (answer.size() > 1) answer += ',';
    answer += "{\"name\":";
    AppendJsonString(answer, vintrell::ColumnName(FieldColumnOf(problem.slot)));
    answer += ",\"message\":";
    AppendJsonString(answer, vintrell::SlotName(problem.slot) + ": " + problem.what);
    answer += '}';
  }
  answer += ']';
  return 1;
}

}  // extern "C"
