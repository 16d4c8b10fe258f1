// What the page asks of the forum file between program runs: the table's
// texts and column widths, the lister's forum selection, a search of every
// text, one record's report and how each of its fields is read. Every answer comes from the
// programs' own code, so the page shows what they would, and holds no copy of the record layout.
//
// The page copies the file in once (vintrell_page_file_buffer), then asks;
// each answer replaces the previous one and is read back through
// vintrell_page_answer_data and vintrell_page_answer_size. Every query that
// takes a record index checks it against the records in so far: an index
// past the last record (a large one among them) reads no memory and gets
// the answer of no record, as each query says.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "forumfile/forum_record.h"
#include "lister/lister_state.h"
#include "lister/listing_formats.h"
#include "lister/listing_loop.h"
#include "lister/options.h"
#include "page_file.h"
#include "page_tables.h"
#include "platform/output.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

using vintrell::CodePage;
using vintrell::ForumRecord;
using vintrell::kRecordSize;
using vintrell::record_layout::FieldKind;
using vintrell_page::AppendColumnText;
using vintrell_page::AppendDecoded;
using vintrell_page::kTableColumnCount;
using vintrell_page::PageNumbered;

// The file's bytes, left uninitialised until the page writes them in: a
// million records are 640 MB, which a zero fill would go through once more.
// Every query reads only the `file_size` bytes written in so far, so the
// table can show the first records while the rest are on their way.
// Taken with malloc, which says when the memory cannot be had: new, built
// without exceptions, would abort instead.
struct FreeBytes {
  void operator()(unsigned char* bytes) const { std::free(bytes); }
};
std::unique_ptr<unsigned char[], FreeBytes> file_bytes;
std::size_t file_size = 0;
std::size_t file_capacity = 0;
std::string answer;

std::size_t WholeRecords() { return file_size / kRecordSize; }

// Whether record `index` is in: every query asks before it reads one.
bool RecordIn(std::size_t index) { return index < WholeRecords(); }

std::span<const unsigned char, kRecordSize> RecordBytes(std::size_t index) {
  return std::span<const unsigned char, kRecordSize>(file_bytes.get() + index * kRecordSize,
                                                     kRecordSize);
}

// Keeps what an Output writes; nothing a string takes can fail.
class StringSink : public vintrell::Sink {
 public:
  int Write(std::string_view bytes) override {
    written.append(bytes);
    return 0;
  }
  std::string written;
};

[[noreturn]] void CannotFail(int) { std::abort(); }

}  // namespace

namespace vintrell_page {

std::span<const unsigned char> PageFile() { return {file_bytes.get(), file_size}; }

CodePage PageNumbered(int number) {
  const auto& menu = vintrell::kNamedCodePages;
  return number >= 0 && number < static_cast<int>(std::size(menu)) ? menu[number].page
                                                                   : CodePage::kCp437;
}

void AppendDecoded(std::string& to, CodePage page, std::string_view bytes) {
  // A byte at a time: the sequences are one to three bytes long, which a
  // copy of its own would cost more than.
  for (const char byte : bytes) {
    for (const char unit : vintrell::Utf8Of(page, static_cast<unsigned char>(byte)))
      to.push_back(unit);
  }
}

std::string& PageAnswer() { return answer; }

}  // namespace vintrell_page

extern "C" {

// Room for the file's `size` bytes, which the page writes in, saying how
// far it got with vintrell_page_file_arrived; until then no byte counts.
// Null, and no room, when the memory cannot be had.
EMSCRIPTEN_KEEPALIVE unsigned char* vintrell_page_file_buffer(std::size_t size) {
  file_bytes.reset();
  file_capacity = 0;
  file_size = 0;
  file_bytes.reset(static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(size, 1))));
  if (file_bytes) file_capacity = size;
  return file_bytes.get();
}

// The first `size` bytes of the buffer hold the file's first bytes.
EMSCRIPTEN_KEEPALIVE void vintrell_page_file_arrived(std::size_t size) {
  file_size = std::min(size, file_capacity);
}

EMSCRIPTEN_KEEPALIVE std::size_t vintrell_page_record_count() { return WholeRecords(); }

EMSCRIPTEN_KEEPALIVE const char* vintrell_page_answer_data() { return answer.data(); }

EMSCRIPTEN_KEEPALIVE std::size_t vintrell_page_answer_size() { return answer.size(); }

// The 256 characters of a code page, as UTF-8.
EMSCRIPTEN_KEEPALIVE void vintrell_page_code_page(int page) {
  answer.clear();
  for (int byte = 0; byte < 256; ++byte) {
    answer += vintrell::Utf8Of(PageNumbered(page), static_cast<unsigned char>(byte));
  }
}

// The table's columns (kTableColumns) for the `count` records listed at
// `records`, uncut. The answer holds each text's length in source bytes, two
// bytes (low byte first) per column per record, then all the texts decoded
// to UTF-8; a record not in has empty texts. The page asks for the rows it
// draws, so no answer grows with the file.
EMSCRIPTEN_KEEPALIVE void vintrell_page_rows(const std::uint32_t* records, std::size_t count,
                                             int page) {
  std::string lengths(count * kTableColumnCount * 2, '\0');
  std::string texts;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (!RecordIn(records[i])) continue;
    for (std::size_t c = 0; c < kTableColumnCount; ++c) {
      text.clear();
      AppendColumnText(text, RecordBytes(records[i]), records[i], c);
      const std::size_t at = (i * kTableColumnCount + c) * 2;
      lengths[at] = static_cast<char>(text.size() & 0xFFU);
      lengths[at + 1] = static_cast<char>(text.size() >> 8U);
      AppendDecoded(texts, PageNumbered(page), text);
    }
  }
  answer = std::move(lengths);
  answer += texts;
}

// The longest text of each of the table's columns over the whole records
// `first` … `last`-1, in source bytes (one character each), a byte each.
// The page asks for each part of the file as it reads it in.
EMSCRIPTEN_KEEPALIVE void vintrell_page_column_widths(std::size_t first, std::size_t last) {
  std::array<std::size_t, kTableColumnCount> widest = {};
  const std::size_t end = std::min(last, WholeRecords());
  for (std::size_t c = 0; c < kTableColumnCount; ++c) {
    // The numbers grow with the records: the last is the longest.
    const bool numbered = vintrell_page::kTableColumns[c].fields[0] == nullptr;
    for (std::size_t i = numbered && end > first ? end - 1 : first; i < end; ++i) {
      widest[c] = std::max(widest[c], vintrell_page::ColumnTextSize(RecordBytes(i), i, c));
    }
  }
  answer.clear();
  for (const std::size_t width : widest) {
    answer += static_cast<char>(std::min<std::size_t>(width, 255));
  }
}

// Which of the records `first` … `last`-1 hold `needle` (bytes in the
// file's code page, already folded) in any of their texts, as the programs
// read them, compared after `fold` (256 bytes, each byte's folded byte):
// one byte per record in, 1 when found. The page asks for a part of the
// file at a time, so that a search can be cancelled between parts.
EMSCRIPTEN_KEEPALIVE void vintrell_page_search_part(const char* needle, const unsigned char* fold,
                                                    std::size_t first, std::size_t last) {
  const std::string_view wanted = needle;
  last = std::min(last, WholeRecords());
  first = std::min(first, last);
  answer.assign(last - first, '\0');
  std::string folded;
  for (std::size_t i = first; i < last; ++i) {
    const std::span<const unsigned char, kRecordSize> bytes = RecordBytes(i);
    for (const vintrell::record_layout::FieldDescription& field :
         vintrell::record_layout::kFields) {
      if (field.kind != FieldKind::kText) continue;
      const std::string_view text = vintrell::RecordText(bytes, field.place);
      folded.assign(text.size(), '\0');
      for (std::size_t b = 0; b < text.size(); ++b) {
        folded[b] = static_cast<char>(fold[static_cast<unsigned char>(text[b])]);
      }
      if (folded.find(wanted) != std::string::npos) {
        answer[i - first] = '\1';
        break;
      }
    }
  }
}

// Which records the lister lists when given `parameter` ("for=LIST"): one
// byte per record, 1 when selected. Returns 0; or 1 when the lister would
// stop on the list instead, and the answer is what it stops with.
EMSCRIPTEN_KEEPALIVE int vintrell_page_select(const char* parameter) {
  const std::string_view parameters[] = {parameter};
  const vintrell::ListerOptions options = vintrell::ReadOptions(parameters);
  if (const std::string_view problem = vintrell::ForumListProblem(options); !problem.empty()) {
    answer = problem;
    return 1;
  }
  answer.assign(WholeRecords(), '\1');
  if (!options.filtering) return 0;
  vintrell::ListerState state;
  state.Filtering = true;
  state.ForumList = vintrell::LongText(options.forum_list);
  for (std::size_t i = 0; i < WholeRecords(); ++i) {
    answer[i] = vintrell::ForumSelected(state, ForumRecord(RecordBytes(i)).GoWord()) ? '\1' : '\0';
  }
  return 0;
}

// The 38 lines the lister prints for record `index`, raw, each without its
// line end and after its length in two bytes (low byte first); none for a
// record not in. A text may hold CR LF itself, so the lines are told apart
// where the report written with CR LF differs from the same report written
// with LF CR.
EMSCRIPTEN_KEEPALIVE void vintrell_page_report(std::size_t index) {
  answer.clear();
  if (!RecordIn(index)) return;
  // An Output holds 64 KB, more than the module's stack.
  static StringSink listed_sink;
  static StringSink swapped_sink;
  static vintrell::Output listed(listed_sink, CannotFail, "\r\n");
  static vintrell::Output swapped(swapped_sink, CannotFail, "\n\r");
  listed_sink.written.clear();
  swapped_sink.written.clear();
  const ForumRecord record(RecordBytes(index));
  vintrell::FullReport(listed, record, index + 1);
  listed.Finish();
  vintrell::FullReport(swapped, record, index + 1);
  swapped.Finish();
  const std::string& report = listed_sink.written;
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < report.size(); ++at) {
    if (report[at] == swapped_sink.written[at]) continue;
    const std::size_t length = at - line_start;
    answer += static_cast<char>(length & 0xFFU);
    answer += static_cast<char>(length >> 8U);
    answer.append(report, line_start, length);
    ++at;  // the line end's second byte
    line_start = at + 1;
  }
}

// How record `index` is read, as JSON: for every field its name, the
// lister's label, place, kind and the bytes read for its value, [start,
// end) within the record.
// A text's bytes run past its room when its length byte says so. A record
// not in is [].
EMSCRIPTEN_KEEPALIVE void vintrell_page_record_reading(std::size_t index) {
  answer = "[";
  if (!RecordIn(index)) {
    answer += "]";
    return;
  }
  const std::span<const unsigned char, kRecordSize> bytes = RecordBytes(index);
  for (const vintrell::record_layout::FieldDescription& field : vintrell::record_layout::kFields) {
    std::size_t start = field.place.offset;
    std::size_t end = start + 1;
    if (field.kind == FieldKind::kText) {
      const std::string_view text = vintrell::RecordText(bytes, field.place);
      start = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text.data()) -
                                       bytes.data());
      end = start + text.size();
    }
    if (answer.size() > 1) answer += ',';
    answer += "{\"name\":\"" + std::string(field.name) + "\",\"label\":\"" +
              std::string(field.label) + "\",\"offset\":" + std::to_string(field.place.offset) +
              ",\"size\":" + std::to_string(field.place.size) + ",\"kind\":\"" +
              std::string(field.values != nullptr ? field.values->kind
                                                  : vintrell::record_layout::KindName(field.kind)) +
              "\",\"read\":[" + std::to_string(start) + "," + std::to_string(end) + "]}";
  }
  answer += "]";
}

}  // extern "C"
