#include "fileinfo/messages.h"

#include "fileinfo/error_text.h"
#include "platform/error_codes.h"
#include "platform/standard_streams.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {

std::int16_t LastIoError = 0;

namespace {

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

void StopWithMessage(Output& out, LongText message, ExitCode exit_code,
                     std::string_view outside_text) {
  WriteMessageLines(out, message, outside_text);
  out.Finish();
  ExitProcess(exit_code);
}

void RunTimeErrorStop(int code) {
  // What was written before the fault is kept, and the report follows it;
  // after a failed write to standard output there is nothing to keep.
  FlushProgramOutput();
  // 203 has no row of its own; its meaning is the table's "Not enough memory".
  const int described = code == kHeapOverflow ? kNotEnoughMemory : code;
  // Built without the heap: this is also the stop for memory run out.
  LongText line("vintrell: run-time error ");
  line.Append(IntText(code, 0).view());
  line.Append(": ");
  line.Append(ErrorText(described).view());
  WriteStandardErrorLine(line.view());
  // As the DOS run time ends: its error number is the exit code.
  ExitProcess(ExitCode(code));
}

}  // namespace vintrell
