// Both layouts of an arbitrary 640-byte record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "forumfile/forum_record.h"
#include "lister/listing_formats.h"
#include "tests/string_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  unsigned char bytes[kRecordSize] = {};
  std::memcpy(bytes, data, size < kRecordSize ? size : kRecordSize);
  const ForumRecord record{std::span<const unsigned char, kRecordSize>(bytes)};
  std::uint64_t number = 0;
  if (size > kRecordSize)
    std::memcpy(&number, data + kRecordSize, std::min<std::size_t>(8, size - kRecordSize));

  StringSink sink;
  Output out(sink, ExitWithCode);
  CondensedRow(out, record, number);
  out.Finish();
  // A row is one line: it ends with the only CR LF its fixed parts write.
  if (sink.text.size() < 2 || sink.text.compare(sink.text.size() - 2, 2, "\r\n") != 0) std::abort();
  const std::size_t row_size = sink.text.size();
  FullReport(out, record, number);
  out.Finish();
  if (sink.text.compare(sink.text.size() - 4, 4, "\r\n\r\n") != 0) std::abort();
  if (sink.text.size() - row_size < std::size_t{38} * 2) std::abort();
  return 0;
}
