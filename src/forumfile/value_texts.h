// The texts that show the record's enumerated bytes. Each table's texts share
// one width, and their trailing blanks are part of them.
#ifndef VINTRELL_FORUMFILE_VALUE_TEXTS_H_
#define VINTRELL_FORUMFILE_VALUE_TEXTS_H_

#include <cstdint>

#include "text/text.h"

namespace vintrell {

// How many codes each table knows; every other code gets the table's last
// text.
inline constexpr int kPromptModeCodes = 3;
inline constexpr int kPassModeCodes = 3;
inline constexpr int kPurgeModeCodes = 5;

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
