// The texts that show the record's enumerated bytes in the full report: a
// code's name from its field's ValueTable (forum_record.h), filled with
// blanks to the table's width. The trailing blanks are part of the text.
#ifndef VINTRELL_FORUMFILE_VALUE_TEXTS_H_
#define VINTRELL_FORUMFILE_VALUE_TEXTS_H_

#include <cstdint>

#include "forumfile/forum_record.h"
#include "text/text.h"

namespace vintrell {

// Any table's text for `code`.
Text<record_layout::kMaxValueWidth> ValueText(const record_layout::ValueTable& table,
                                              std::uint8_t code);

// Method: "Never  ", "Always ", "Ask    ", else "Unknwn ".
Text<7> PromptModeText(std::uint8_t code);

// ResetHmn: "Never   ", "Always  ", "AfterQS ", else "Unknown ".
Text<8> PassModeText(std::uint8_t code);

// PurgeBy: "Always   " (code 0), "Never    " (code 1), "Sessions ", "Days     ",
// "Manual   ", else "Unknown  ". Note that 0 and 1 are the reverse of the
// other two tables.
Text<9> PurgeModeText(std::uint8_t code);

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_VALUE_TEXTS_H_
