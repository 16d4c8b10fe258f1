#include "forumfile/value_texts.h"

#include <array>
#include <string_view>

namespace vintrell {
namespace {

// Returns table[code], or the table's last text for any code past the others.
template <std::size_t Capacity, std::size_t Rows>
Text<Capacity> LookUp(const std::array<std::string_view, Rows>& table, std::uint8_t code) {
  return Text<Capacity>(code < Rows - 1 ? table[code] : table[Rows - 1]);
}

constexpr std::array<std::string_view, 4> kPromptModes = {"Never  ", "Always ", "Ask    ",
                                                          "Unknwn "};
constexpr std::array<std::string_view, 4> kPassModes = {"Never   ", "Always  ", "AfterQS ",
                                                        "Unknown "};
constexpr std::array<std::string_view, 6> kPurgeModes = {"Always   ", "Never    ", "Sessions ",
                                                         "Days     ", "Manual   ", "Unknown  "};

}  // namespace

Text<7> PromptModeText(std::uint8_t code) { return LookUp<7>(kPromptModes, code); }
Text<8> PassModeText(std::uint8_t code) { return LookUp<8>(kPassModes, code); }
Text<9> PurgeModeText(std::uint8_t code) { return LookUp<9>(kPurgeModes, code); }

}  // namespace vintrell
