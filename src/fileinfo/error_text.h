// The texts of the DOS and run-time error numbers, for every message that
// names a code.
#ifndef VINTRELL_FILEINFO_ERROR_TEXT_H_
#define VINTRELL_FILEINFO_ERROR_TEXT_H_

#include "text/text.h"

namespace vintrell {

// Returns the error table's text for `code`, or "Undefined error code " and
// the code right-aligned in 3.
Text<64> ErrorText(int code);

// True when the error table has a row of its own for `code`.
bool InErrorTable(int code);

}  // namespace vintrell

#endif  // VINTRELL_FILEINFO_ERROR_TEXT_H_
