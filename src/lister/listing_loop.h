// The pass over the records: the title lines, then every record of the file
// in order, block by block, each selected one in the chosen layout.
#ifndef VINTRELL_LISTER_LISTING_LOOP_H_
#define VINTRELL_LISTER_LISTING_LOOP_H_

#include "lister/lister_state.h"
#include "platform/output.h"

namespace vintrell {

// REQUIRES: the first block is loaded.
void ListForums(Output& out, ListerState& state);

// Lists the record in slot Current if the forum list selects it, moves on,
// and loads the next block when this one is used up.
void ListRecord(Output& out, ListerState& state);

// True when the forum list selects a record with `go_word`: its lower-cased
// GO word occurs anywhere in the list. An empty GO word occurs nowhere.
bool ForumSelected(const ListerState& state, std::string_view go_word);

}  // namespace vintrell

#endif  // VINTRELL_LISTER_LISTING_LOOP_H_
