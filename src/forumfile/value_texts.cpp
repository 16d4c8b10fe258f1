#include "forumfile/value_texts.h"

#include <array>
#include <cstring>
#include <string_view>

namespace vintrell {
namespace {

// Every text of a table fills the table's width exactly.
template <std::size_t Width, std::size_t Rows>
constexpr bool AllOfWidth(const std::array<std::string_view, Rows>& table) {
  for (const std::string_view text : table) {
    if (text.size() != Width) return false;
  }
  return true;
}

// Returns table[code], or the table's last text for any code past the others.
template <std::size_t Width, std::size_t Rows>
Text<Width> LookUp(const std::array<std::string_view, Rows>& table, std::uint8_t code) {
  Text<Width> text;
  std::memcpy(text.buffer(), (code < Rows - 1 ? table[code] : table[Rows - 1]).data(), Width);
  text.SetSize(Width);
  return text;
}

constexpr std::array<std::string_view, kPromptModeCodes + 1> kPromptModes = {"Never  ", "Always ",
                                                                             "Ask    ", "Unknwn "};
constexpr std::array<std::string_view, kPassModeCodes + 1> kPassModes = {"Never   ", "Always  ",
                                                                         "AfterQS ", "Unknown "};
constexpr std::array<std::string_view, kPurgeModeCodes + 1> kPurgeModes = {
    "Always   ", "Never    ", "Sessions ", "Days     ", "Manual   ", "Unknown  "};

static_assert(AllOfWidth<7>(kPromptModes) && AllOfWidth<8>(kPassModes) &&
              AllOfWidth<9>(kPurgeModes));

}  // namespace

Text<7> PromptModeText(std::uint8_t code) { return LookUp<7>(kPromptModes, code); }
Text<8> PassModeText(std::uint8_t code) { return LookUp<8>(kPassModes, code); }
Text<9> PurgeModeText(std::uint8_t code) { return LookUp<9>(kPurgeModes, code); }

}  // namespace vintrell
