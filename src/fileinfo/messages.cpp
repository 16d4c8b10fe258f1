#include "fileinfo/messages.h"

#include <string>

#include "platform/error_codes.h"
#include "platform/standard_streams.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {

std::int16_t LastIoError = 0;

namespace {

struct ErrorRow {
  int code;
  std::string_view text;
};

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

// Replaces the character at `at` in `line` by `replacement`, cutting at 255.
LongText ReplaceAt(const LongText& line, std::size_t at, std::string_view replacement) {
  LongText result(line.view().substr(0, at));
  result.Append(replacement);
  result.Append(line.view().substr(at + 1));
  return result;
}

void WriteWithOutsideText(Output& out, std::string_view line, std::string_view outside_text) {
  for (std::size_t mark = line.find(kOutsideText); mark != std::string_view::npos;
       mark = line.find(kOutsideText)) {
    out.Write(line.substr(0, mark));
    out.Write(outside_text);
    line.remove_prefix(mark + 1);
  }
  out.Write(line);
}

}  // namespace

bool CheckIo(int pending_result) {
  LastIoError = static_cast<std::int16_t>(pending_result);
  return LastIoError != 0;
}

Text<64> ErrorText(int code) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.code == code) return Text<64>(row.text);
  }
  LongText built("Undefined error code ");
  built.Append(IntText(code, 3).view());
  return CutText<64>(built);
}

LongText ExpandMessage(LongText line) {
  const std::size_t hash = line.view().find('#');
  if (hash != std::string_view::npos) {
    LongText replacement("Error #");
    replacement.Append(TrimText(IntText(LastIoError, 3), ' ', 'L').view());
    line = ReplaceAt(line, hash, replacement.view());
  }
  const std::size_t dollar = line.view().find('$');
  if (dollar != std::string_view::npos) {
    line = ReplaceAt(line, dollar, ErrorText(LastIoError).view());
  }
  return line;
}

void WriteMessageLines(Output& out, LongText message, std::string_view outside_text) {
  std::string_view rest = message.view();
  while (true) {
    const std::size_t separator = rest.find(';');
    const LongText piece(rest.substr(0, separator));
    WriteWithOutsideText(out, ExpandMessage(piece).view(), outside_text);
    out.EndLine();
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
}

void StopWithMessage(Output& out, LongText message, int exit_code, std::string_view outside_text) {
  WriteMessageLines(out, message, outside_text);
  out.Finish();
  ExitProcess(exit_code);
}

void RunTimeErrorStop(int code) {
  // 203 has no row of its own; its meaning is the table's "Not enough memory".
  const int described = code == kHeapOverflow ? kNotEnoughMemory : code;
  std::string line = "vintrell: run-time error ";
  line += IntText(code, 0).view();
  line += ": ";
  line += ErrorText(described).view();
  WriteStandardErrorLine(line);
  ExitProcess(code);
}

}  // namespace vintrell
