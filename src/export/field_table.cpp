/*
 * Prints the layout of a record for people, as aligned rows of text, or for programs, as one JSON
 * object. Both forms walk kFields in its order and take the bytes no field covers from UnreadRuns.
 * The text form slips those runs in between the fields where they lie, while the JSON form lists
 * them after the fields.
 */
#include "export/field_table.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/record_writers.h"
#include "text/number_text.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::kFields;
using record_layout::KindName;

// The runs of bytes between and around the fields.
std::vector<FieldPlace> UnreadRuns() {
  // One pass is enough only while kFields ascends by offset without overlaps. Fields at 0 of size
  // 4 and at 10 would give the run {4, 6}; touching fields give none.
  std::vector<FieldPlace> runs;
  std::size_t end = 0;
  for (const FieldDescription& field : kFields) {
    if (field.place.offset > end) runs.push_back({end, field.place.offset - end});
    end = field.place.offset + field.place.size;
  }
  // The bytes behind the last field make a run too, up to the end of the record.
  if (end < kRecordSize) runs.push_back({end, kRecordSize - end});
  return runs;
}

std::string Number(std::size_t value) {
  return std::string(IntText(static_cast<std::int64_t>(value), 0).view());
}

// A text longer than the width is kept whole, so it pushes the columns after it to the right; the
// comparison also keeps the unsigned subtraction from wrapping.
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

void Row(Output& out, std::string_view name, FieldPlace place, std::string_view kind,
         std::string_view label) {
  // The widths must match the header in WriteFieldTable: 14 + 6 + 5, two blanks, then 6 put the
  // label at column 33, counted from 0.
  std::string line = Padded(name, 14) + RightAligned(Number(place.offset), 6) +
                     RightAligned(Number(place.size), 5) + "  " + Padded(kind, 6) +
                     std::string(label);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out.Write(line);
  out.EndLine();
}

}  // namespace

void WriteFieldTable(Output& out) {
  out.Write("Name          Offset Size  Kind  Label");
  out.EndLine();
  const std::vector<FieldPlace> unread = UnreadRuns();
  std::size_t next_unread = 0;
  // Prints the runs that start before the offset; next_unread only moves forward, so no run is
  // printed twice.
  const auto unread_before = [&](std::size_t offset) {
    while (next_unread < unread.size() && unread[next_unread].offset < offset) {
      Row(out, "(not read)", unread[next_unread++], "", "");
    }
  };
  for (const FieldDescription& field : kFields) {
    unread_before(field.place.offset);
    Row(out, field.name, field.place, KindName(field.kind), field.label);
    if (field.values == nullptr) continue;
    std::string values = "    ";
    for (std::size_t code = 0; code < field.values->names.size(); ++code) {
      values += Number(code) + " " + std::string(field.values->names[code]) + ", ";
    }
    values += "other ";
    // Code 255 stands for whatever lies outside the table, so a table must have fewer than 256
    // names.
    values += EnumeratedName(*field.values, 255);
    out.Write(values);
    out.EndLine();
  }
  // Flushes a run behind the last field, which no further field would bring out.
  unread_before(kRecordSize);
}

void WriteFieldTableJson(Output& out) {
  out.Write("{\"RecordSize\":");
  out.Write(Number(kRecordSize));
  out.Write(",\"Fields\":[");
  bool first = true;
  for (const FieldDescription& field : kFields) {
    out.Write(first ? "\n" : ",\n");
    first = false;
    out.Write("{\"Name\":\"");
    out.Write(field.name);  // ASCII names and labels without quotes or backslashes
    out.Write("\",\"Offset\":");
    out.Write(Number(field.place.offset));
    out.Write(",\"Size\":");
    out.Write(Number(field.place.size));
    out.Write(",\"Kind\":\"");
    out.Write(KindName(field.kind));
    out.Write("\",\"Label\":\"");
    out.Write(field.label);
    out.Write("\"");
    if (field.values != nullptr) {
      out.Write(",\"Values\":[");
      for (std::size_t code = 0; code < field.values->names.size(); ++code) {
        out.Write(code == 0 ? "{\"Code\":" : ",{\"Code\":");
        out.Write(Number(code));
        out.Write(",\"Text\":\"");
        // Written unescaped like the field names, so these texts must not hold quotes or
        // backslashes either.
        out.Write(field.values->names[code]);
        out.Write("\"}");
      }
      out.Write("],\"Otherwise\":\"");
      out.Write(EnumeratedName(*field.values, 255));
      out.Write("\"");
    }
    out.Write("}");
  }
  out.Write("\n],\"Unread\":[");
  first = true;
  for (const FieldPlace& run : UnreadRuns()) {
    out.Write(first ? "{\"Offset\":" : ",{\"Offset\":");
    first = false;
    out.Write(Number(run.offset));
    out.Write(",\"Size\":");
    out.Write(Number(run.size));
    out.Write("}");
  }
  out.Write("]}");
  out.EndLine();
}

}  // namespace vintrell
