// The two layouts a forum is listed in: a 38-line configuration report, or
// one row of a condensed table 79 columns wide. Every line goes through the
// Output, which ends it with CR LF and stops the program if it cannot be
// written. Values are written as stored: trailing blanks are kept.
#ifndef VINTRELL_LISTER_LISTING_FORMATS_H_
#define VINTRELL_LISTER_LISTING_FORMATS_H_

#include <cstdint>

#include "forumfile/forum_record.h"
#include "platform/output.h"

namespace vintrell {

// The number shown for a record: its place in the file, counted from 1.
using RecordNumber = std::uint64_t;

// Writes the title lines of the condensed or the full listing.
void ListingHeader(Output& out, bool condensed);

// Writes one row of the condensed table. A Service of other than 3
// characters, or a number of 4 or more digits, shifts the rest of the row.
void CondensedRow(Output& out, const ForumRecord& record, RecordNumber number);

// Writes the 38 lines of the full report, the last of them empty.
void FullReport(Output& out, const ForumRecord& record, RecordNumber number);

}  // namespace vintrell

#endif  // VINTRELL_LISTER_LISTING_FORMATS_H_
