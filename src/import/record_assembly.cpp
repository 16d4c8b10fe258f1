/*
 * Turns an ImportRow into a 640-byte record. Build takes the base from Raw, or zeros, copies it to
 * the record and then goes through the fields, writing over the base where a given value asks for
 * it. ReadBase, SetText and SetEnumerated do the larger parts, sharing base_, record_ and the text
 * buffer bytes_, so one RecordAssembly serves one Build at a time. Bad values are added to the
 * problems and the work goes on, so one pass reports the faults of many fields.
 */
#include "import/record_assembly.h"

#include <array>
#include <cstdio>

#include "export/formats/record_style.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

using record_layout::FieldDescription;
using record_layout::FieldKind;
using Kind = CellValue::Kind;

// A value as a message quotes it.
std::string Quoted(const CellValue& value) {
  if (value.kind == Kind::kBool) return value.flag ? "true" : "false";
  return "'" + value.text + "'";
}

bool IsDigits(std::string_view text) {
  // Without this an empty cell would pass as a number and come out as 0.
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A byte's value, 0 to 255, from a number or (CSV) its digits.
std::optional<std::uint8_t> ByteValue(const CellValue& value) {
  if (value.kind != Kind::kNumber && value.kind != Kind::kText) return std::nullopt;
  // Leading zeros are dropped down to the last digit, so 007 gives 7 and 000 gives 0.
  std::string_view digits = value.text;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // At most three digits are left, so the sum below stays under 1000 and cannot overflow; 256
  // passes here and is refused after it. A sign or a point is not a digit, so -1 and 3.0 are
  // refused here.
  if (!IsDigits(digits) || digits.size() > 3) return std::nullopt;
  int number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  if (number > 255) return std::nullopt;
  return static_cast<std::uint8_t>(number);
}

// true or false; in CSV (texts) also 1 or 0.
std::optional<bool> FlagValue(const CellValue& value) {
  if (value.kind == Kind::kBool) return value.flag;
  if (value.kind != Kind::kText && value.kind != Kind::kNumber) return std::nullopt;
  // The comparison is with the text as given: a JSON number 1 or 0 passes as well, but 01 or 2
  // does not.
  if (value.text == "1" || EqualFolded(value.text, "true")) return true;
  if (value.text == "0" || EqualFolded(value.text, "false")) return false;
  return std::nullopt;
}

// Each byte's value as a hex digit, 0xFF for none: Raw has 1280 a row.
constexpr std::array<std::uint8_t, 256> kHexDigits = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(0xFF);
  for (int c = 0; c < 10; ++c) digits['0' + c] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    digits['a' + c] = static_cast<std::uint8_t>(10 + c);
    digits['A' + c] = static_cast<std::uint8_t>(10 + c);
  }
  return digits;
}();

std::string CodePointName(char32_t point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
  return name;
}

std::string TableNames(const record_layout::ValueTable& table) {
  std::string names;
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    // The last name is joined with "or", the others with commas: Never, Always or Ask.
    if (i != 0) names += i + 1 == table.names.size() ? " or " : ", ";
    names += table.names[i];
  }
  return names;
}

}  // namespace

bool RecordAssembly::ReadBase(const CellValue& raw, RecordBytes& base,
                              std::vector<ValueProblem>& problems) {
  if (raw.kind == Kind::kBlob) {
    if (raw.text.size() == kRecordSize) {
      std::copy(raw.text.begin(), raw.text.end(), base.begin());
      return true;
    }
    problems.push_back({kRawColumn, "a BLOB of " + std::to_string(raw.text.size()) +
                                        " bytes, not the record's 640"});
    return false;
  }
  // A wrong kind or length makes this false, which skips the loop and leads to the one message
  // below.
  bool hex = raw.kind == Kind::kText && raw.text.size() == 2 * kRecordSize;
  std::uint8_t any_bad = 0;  // one test for the whole record, after it
  for (std::size_t i = 0; hex && i < kRecordSize; ++i) {
    const std::uint8_t high = kHexDigits[static_cast<unsigned char>(raw.text[2 * i])];
    const std::uint8_t low = kHexDigits[static_cast<unsigned char>(raw.text[2 * i + 1])];
    // A hex digit's value, 0 to 15, leaves the upper four bits clear, while 0xFF sets them. One
    // bad character among the 1280 therefore still shows in any_bad after the loop.
    any_bad |= high | low;
    // The characters 4 and f give 0x40 | 0x0F, that is 0x4F. A bad character leaves a meaningless
    // byte in base, which Build clears when this returns false.
    base[i] = static_cast<unsigned char>(high << 4 | (low & 0x0F));
  }
  hex = hex && (any_bad & 0xF0) == 0;
  if (!hex) problems.push_back({kRawColumn, "not the 1280 hex digits of a 640-byte record"});
  return hex;
}

void RecordAssembly::SetText(const ImportRow& row, ColumnId id,
                             std::vector<ValueProblem>& problems) {
  const CellValue& value = row.cells[id];
  // A number is taken as its digits, so a user name of 12 needs no quotes in JSON.
  if (value.kind != Kind::kText && value.kind != Kind::kNumber) {
    problems.push_back({id, "a text is wanted, not " + Quoted(value)});
    return;
  }
  const FieldPlace place = ColumnField(id).place;
  // As the base has it, run-on or not.
  if (DecodesTo(RecordText(base_, place), page_, value.text)) return;
  const EncodedText encoded = EncodeFieldText(value.text, page_, place, bytes_);
  // Just kNone writes to the record; the other outcomes leave the field as the base has it and add
  // a problem.
  switch (encoded.problem) {
    case TextProblem::kNone:
      SetRecordText(*record_, place, bytes_);
      return;
    case TextProblem::kNotUtf8:
      problems.push_back({id, "not UTF-8"});
      return;
    case TextProblem::kNotInPage:
      problems.push_back({id, "the character " + CodePointName(encoded.missing) + " is not in " +
                                  std::string(CodePageName(page_))});
      return;
    case TextProblem::kTooLong:
      problems.push_back({id, "a text of " + std::to_string(bytes_.size()) +
                                  " characters, longer than its room of " +
                                  std::to_string(TextRoom(place))});
      return;
  }
}

// Text and Code: where both are given and disagree, the one that differs
// from the base wins; without a base, or when both differ, neither can.
void RecordAssembly::SetEnumerated(const ImportRow& row, ColumnId id, bool has_base,
                                   std::vector<ValueProblem>& problems) {
  const FieldDescription& field = ColumnField(id);
  const record_layout::ValueTable& table = *field.values;
  // A number under the field's own name ("Method":2) is its code.
  const bool number_as_text = row.Given(id) && row.cells[id].kind == Kind::kNumber;
  // With {"Method":2} and no code column the field's own slot serves as the code slot, which makes
  // text_given false below. If the code column is given too, the number stays in the text's role
  // and is refused as a name.
  const ColumnSlot code_slot = number_as_text && !row.Given(CodeSlot(id)) ? id : CodeSlot(id);
  const bool text_given = row.Given(id) && code_slot != id;
  const bool code_given = row.Given(code_slot);
  if (!text_given && !code_given) return;
  const std::uint8_t base_code = base_[field.place.offset];
  std::optional<std::uint8_t> code;
  if (code_given) {
    code = ByteValue(row.cells[code_slot]);
    // The problem is put on the slot the code came from, so the message names the column that the
    // row used.
    if (!code) {
      problems.push_back(
          {code_slot, Quoted(row.cells[code_slot]) + " is not a code from 0 to 255"});
      return;
    }
  }
  const CellValue* const text = text_given ? &row.cells[id] : nullptr;
  if (text != nullptr && text->kind != Kind::kText) {
    problems.push_back({id, Quoted(*text) + " is not a " + std::string(table.kind) + " name"});
    return;
  }
  // Compares by the name a code is shown under, not by looking the text up. So "Unknown" agrees
  // with a code that has no name, such as 200.
  const auto names = [&](std::uint8_t c, std::string_view name) {
    return EqualFolded(EnumeratedName(table, c), name);
  };
  const bool text_same = text != nullptr && names(base_code, text->text);
  const bool code_same = code && *code == base_code;
  const auto set_named = [&] {
    const std::optional<std::uint8_t> named = CodeNamed(table, text->text);
    if (!named) {
      problems.push_back({id, Quoted(*text) + " is not a " + std::string(table.kind) + " (" +
                                  TableNames(table) + ")"});
      return;
    }
    SetRecordByte(*record_, field.place, *named);
  };
  if (text == nullptr) {
    SetRecordByte(*record_, field.place, *code);
    return;
  }
  if (!code) {
    // A text that already names the base's code leaves the byte alone. "Unknown" fits many codes,
    // so a lookup could not give back a base byte of 9.
    if (!text_same) set_named();
    return;
  }
  // Either the two agree, or the text is still the base's and the code is the edit: over a base of
  // 3 (Days), "Days" with 1 writes 1. Without has_base the zero fill would pass for a base.
  if (names(*code, text->text) || (has_base && text_same)) {
    SetRecordByte(*record_, field.place, *code);
  } else if (has_base && code_same) {
    // The code is still the base's, so the text is the edit: over a base of 3, "Never" with 3
    // writes 1.
    set_named();
  } else {
    problems.push_back({id, Quoted(*text) + " and " + SlotName(code_slot) + " " +
                                std::to_string(*code) + " disagree" +
                                (has_base ? ", and both differ from Raw" : "")});
  }
}

void RecordAssembly::Build(const ImportRow& row, RecordBytes& record,
                           std::vector<ValueProblem>& problems) {
  base_.fill(0);
  const bool has_base = row.Given(kRawColumn) && ReadBase(row.cells[kRawColumn], base_, problems);
  // A bad Raw may have filled part of base_. The fields are still checked, now against zeros, so
  // their problems are reported along with Raw's.
  if (!has_base) base_.fill(0);
  record = base_;
  record_ = &record;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    // A field's column id is its index in kFields plus 1, and the code slots are found from that
    // id.
    const auto id = static_cast<ColumnId>(i + 1);
    const FieldDescription& field = record_layout::kFields[i];
    // Handled before the Given test below, since a row may give the code column alone.
    if (field.kind == FieldKind::kEnumerated) {
      SetEnumerated(row, id, has_base, problems);
      continue;
    }
    if (!row.Given(id)) continue;
    const CellValue& value = row.cells[id];
    const std::uint8_t base_byte = base_[field.place.offset];
    switch (field.kind) {
      case FieldKind::kText:
        SetText(row, id, problems);
        break;
      case FieldKind::kFlag:
        if (const std::optional<bool> flag = FlagValue(value)) {
          // Compared as flags and not as bytes: a base byte of 7 stays 7 for true and becomes 0
          // for false.
          if (*flag != (base_byte != 0)) SetRecordByte(record, field.place, *flag ? 1 : 0);
        } else {
          problems.push_back({id, Quoted(value) + " is not a flag (true, false, 1 or 0)"});
        }
        break;
      case FieldKind::kCount:
        if (const std::optional<std::uint8_t> count = ByteValue(value)) {
          SetRecordByte(record, field.place, *count);
        } else {
          problems.push_back({id, Quoted(value) + " is not a count from 0 to 255"});
        }
        break;
      // Not reached, as these fields were dealt with above; it keeps the switch complete for the
      // enumeration.
      case FieldKind::kEnumerated:
        break;
    }
  }
  // The record belongs to the caller, so the pointer must not outlast this call.
  record_ = nullptr;
}

}  // namespace vintrell
