/*
 * Walks the loaded block slot by slot, writes the records the filter lets through, and fetches the
 * next block as each one runs out.
 */
#include "lister/listing_loop.h"

#include "lister/listing_formats.h"
#include "text/text_helpers.h"

namespace vintrell {

bool ForumSelected(const ListerState& state, std::string_view go_word) {
  if (!state.Filtering) return true;
  // Searching for an empty text succeeds at position 0, which would select the record.
  if (go_word.empty()) return false;
  const LongText lowered = LowerText(LongText(go_word));
  return state.ForumList.view().find(lowered.view()) != std::string_view::npos;
}

void ListForums(Output& out, ListerState& state) {
  ListingHeader(out, state.Condensed);
  while (!FileDone(*state.Block)) ListRecord(out, state);
}

void ListRecord(Output& out, ListerState& state) {
  ForumBlock& block = *state.Block;
  const ForumRecord record = SlotRecord(block, block.Current);
  if (ForumSelected(state, record.GoWord())) {
    // Numbers count through the whole file, so record 103 shows as 103.
    const RecordNumber number = block.FirstIndex + block.Current + 1;
    if (state.Condensed) {
      CondensedRow(out, record, number);
    } else {
      FullReport(out, record, number);
    }
  }
  // Skipped records advance the slot too, which keeps the numbering true to the file.
  ++block.Current;
  if (BlockDone(block) && !FileDone(block)) ReadForumBlock(out, block);
}

}  // namespace vintrell
