// What the page asks to sort the table by a text: each record's text of a
// column, and the records in the order of a key of those texts that the
// page's collator then needs only to check. Answers are read back as
// page_queries.cpp's are.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forumfile/forum_record.h"
#include "page_file.h"
#include "page_tables.h"

namespace {

using vintrell::kRecordSize;

std::size_t WholeRecords() { return vintrell_page::PageFile().size() / kRecordSize; }

// The raw bytes the table sorts column `column` (of kTableColumns) by, for
// record `index`; nothing for a column the table has not.
void AppendSortText(std::string& to, std::size_t index, int column) {
  if (column < 0) return;
  vintrell_page::AppendColumnText(
      to,
      std::span<const unsigned char, kRecordSize>(
          vintrell_page::PageFile().data() + index * kRecordSize, kRecordSize),
      index, static_cast<std::size_t>(column));
}

constexpr unsigned char kZero = '0';
constexpr unsigned char kNine = '9';
bool IsDigit(unsigned char byte) { return byte >= kZero && byte <= kNine; }

// The key of `text`: each byte's rank (`ranks`, 0 for a byte the collator
// ignores, which is left out); a run of digits as the rank of 0, its length
// without leading zeros (at most 255) and those digits' ranks, so that
// numbers compare by their value, as the page's collator compares them.
void AppendKey(std::string& to, std::string_view text, const unsigned char* ranks) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsDigit(byte)) {
      std::size_t end = i;
      while (end < text.size() && IsDigit(static_cast<unsigned char>(text[end]))) ++end;
      std::size_t start = i;
      while (start + 1 < end && text[start] == '0') ++start;
      to += static_cast<char>(ranks[kZero]);
      to += static_cast<char>(std::min<std::size_t>(end - start, 255));
      for (std::size_t d = start; d < end; ++d)
        to += static_cast<char>(ranks[static_cast<unsigned char>(text[d])]);
      i = end - 1;
    } else if (ranks[byte] != 0) {
      to += static_cast<char>(ranks[byte]);
    }
  }
}

void AppendWord(std::string& to, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) to += static_cast<char>((word >> shift) & 0xFF);
}

}  // namespace

extern "C" {

// The texts the table sorts column `column` by (see AppendSortText), for the
// records `first` … `last`-1 in: two bytes of source-byte length per record
// (low byte first), then the texts decoded to UTF-8 from code page `page`.
EMSCRIPTEN_KEEPALIVE void vintrell_page_sort_texts(int column, std::size_t first, std::size_t last,
                                                   int page) {
  last = std::min(last, WholeRecords());
  first = std::min(first, last);
  std::string lengths;
  std::string texts;
  std::string text;
  lengths.reserve((last - first) * 2);
  for (std::size_t i = first; i < last; ++i) {
    text.clear();
    AppendSortText(text, i, column);
    lengths += static_cast<char>(text.size() & 0xFF);
    lengths += static_cast<char>(text.size() >> 8);
    vintrell_page::AppendDecoded(texts, vintrell_page::PageNumbered(page), text);
  }
  std::string& answer = vintrell_page::PageAnswer();
  answer = std::move(lengths);
  answer += texts;
}

// Every record in, ordered by the key of its column `column` text (see
// AppendKey; `ranks` gives each of the 256 bytes' rank), equal keys in
// record order: four bytes (low first) per record index, then, record by
// record, four bytes of a hash of its key, equal for equal keys.
EMSCRIPTEN_KEEPALIVE void vintrell_page_key_order(int column, const unsigned char* ranks) {
  const std::size_t count = WholeRecords();
  std::string keys;
  std::vector<std::uint32_t> starts(count + 1);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    starts[i] = static_cast<std::uint32_t>(keys.size());
    text.clear();
    AppendSortText(text, i, column);
    AppendKey(keys, text, ranks);
  }
  starts[count] = static_cast<std::uint32_t>(keys.size());
  const auto key = [&](std::uint32_t i) {
    return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]);
  };
  // Sorted by the first eight bytes of the key as one number, which tells
  // most keys apart at one comparison, then by the rest (a shorter key
  // ends in zeros, and ranks are never 0, so it sorts first).
  struct Keyed {
    std::uint64_t prefix;
    std::uint32_t record;
  };
  std::vector<Keyed> order(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view bytes = key(i);
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      prefix = (prefix << 8) | (b < bytes.size() ? static_cast<unsigned char>(bytes[b]) : 0U);
    }
    order[i] = {prefix, i};
  }
  // string_view compares its bytes as unsigned, as memcmp does.
  std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const std::string_view a_key = key(a.record);
    const std::string_view b_key = key(b.record);
    const int by_key = a_key.size() <= 8 && b_key.size() <= 8 ? 0 : a_key.compare(b_key);
    return by_key != 0 ? by_key < 0 : a.record < b.record;
  });
  std::string& answer = vintrell_page::PageAnswer();
  answer.clear();
  answer.reserve(count * 8);
  for (const Keyed& keyed : order) AppendWord(answer, keyed.record);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t hash = 2166136261U;  // FNV-1a
    for (const char byte : key(static_cast<std::uint32_t>(i))) {
      hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619U;
    }
    AppendWord(answer, hash);
  }
}

}  // extern "C"
