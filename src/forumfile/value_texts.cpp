/*
 * Pads an enumerated code's name with blanks to its table's width; the three wrappers fix the
 * table and the result type.
 */
#include "forumfile/value_texts.h"

#include <cstring>
#include <string_view>

namespace vintrell {

Text<record_layout::kMaxValueWidth> ValueText(const record_layout::ValueTable& table,
                                              std::uint8_t code) {
  const std::string_view name = table.Name(code);
  Text<record_layout::kMaxValueWidth> text;
  // Blanks go in first and the name over them: AfterQS covers 7 of 8. A name must not exceed the
  // width, which forum_record.h checks at compile time for the tables in kFields.
  std::memset(text.buffer(), ' ', table.width);
  std::memcpy(text.buffer(), name.data(), name.size());
  text.SetSize(table.width);
  return text;
}

Text<7> PromptModeText(std::uint8_t code) {
  return CutText<7>(ValueText(record_layout::kPromptModes, code));
}
Text<8> PassModeText(std::uint8_t code) {
  return CutText<8>(ValueText(record_layout::kPassModes, code));
}
Text<9> PurgeModeText(std::uint8_t code) { return ValueText(record_layout::kPurgeModes, code); }

}  // namespace vintrell
