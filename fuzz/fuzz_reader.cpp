// The reader and the listing loop over an arbitrary file's bytes, in both
// layouts, with and without a forum list. The input is cut to whole records:
// other sizes end in the invalid-size stop, which ends the process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forumfile/forum_block.h"
#include "lister/lister_state.h"
#include "lister/listing_loop.h"
#include "tests/string_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  static const std::string path = "/tmp/vintrell-fuzz-" + std::to_string(::getpid()) + ".db";
  const std::size_t whole = size - size % kRecordSize;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, whole, file);
  std::fclose(file);

  for (int variant = 0; variant < 4; ++variant) {
    ListerState state;
    state.Condensed = (variant & 1) != 0;
    state.Filtering = (variant & 2) != 0;
    if (state.Filtering && size > 0) state.ForumList = LongText(std::string_view("abc,xyz"));
    StringSink sink;
    Output out(sink, ExitWithCode);
    NewForumBlock(state.Block, state.ForumFile);
    OpenForumFile(out, *state.Block, FindForumFile(path));
    if (state.Block->RecordCount != whole / kRecordSize) std::abort();
    ReadForumBlock(out, *state.Block);
    ListForums(out, state);
    out.Finish();
    FreeForumBlock(state.Block);
  }
  return 0;
}
