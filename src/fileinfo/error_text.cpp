/*
 * Turns a numeric error code into a short English message by searching a fixed table from its
 * start. A code without a row gets a message built around its number, so the caller receives a
 * text either way. Both functions scan the same table, so InErrorTable is true exactly when
 * ErrorText answers from a row.
 */
#include "fileinfo/error_text.h"

#include <string_view>

#include "text/number_text.h"

namespace vintrell {
namespace {

struct ErrorRow {
  int code;
  std::string_view text;
};

// The search does not rely on the order, but the first row with a code wins, so a repeated code
// would hide the later text. The codes have gaps, such as 7 and 9. The longest text has 42
// characters, below the 64 of ErrorText's result.
constexpr ErrorRow kErrorTable[] = {
    {0, "No error"},
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {8, "Not enough memory"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "File in use by another"},
    {210, "Not a dBase file"},
    {211, "Invalid field type was found"},
    {212, "Tried to read a record out of range"},
    {213, "Only a partial record was read"},
    {214, "Work area already occupied"},
    {215, "Work area not in use"},
    {216, "User data buffer wrong size"},
    {217, "Insufficient memory"},
    {218, "Improper NIL pointer passed as a parameter"},
    {219, "Unable to flush buffer of current file"},
    {220, "Invalid parameter"},
    {221, "Index not open"},
    {222, "Corrupted index"},
    {223, "Index file version number mismatch"},
    {254, "TOPAZ internal error occured"},
};

}  // namespace

// True for 0 as well, whose row is "No error", so this tells known codes from unknown ones, not
// failure from success.
bool InErrorTable(int code) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.code == code) return true;
  }
  return false;
}

Text<64> ErrorText(int code) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.code == code) return Text<64>(row.text);
  }
  // Reached by codes without a row, such as 7 or a negative one. The message is put together in a
  // LongText first and then cut to the result's size.
  LongText built("Undefined error code ");
  built.Append(IntText(code, 3).view());
  return CutText<64>(built);
}

}  // namespace vintrell
