/*
 * Reads import rows from JSON Lines or from one JSON array, filling cells as it goes instead of
 * building a tree. Next clears the row, finds its opening brace and has ReadMembers put the values
 * into the cells their names select; unknown names are collected and their values skipped. A
 * reading method that fails leaves its message in problem_ and returns false up to Next, which
 * hands the message out. Next reports kBadRow where a later line may still be read and kBroken
 * where reading cannot go on. The nested calls share key_ and scratch_, so neither outlasts the
 * next read.
 */
#include "import/json_rows.h"

#include <cstring>

namespace vintrell {
namespace {

// Deeper nesting than this is no row the exporter wrote, and would take
// the stack.
constexpr std::size_t kMostDepth = 32;

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything that is not a hex digit, which read_unit takes as failure.
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9, and
// U+1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& text, char32_t point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (point >> 18));
    text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
}

bool IsEnumeratedColumn(ColumnSlot slot) {
  // The order matters: a Code slot lies past the column ids, so it must be ruled out before it is
  // used as one.
  return slot < kCodeSlots && IsFieldColumn(slot) &&
         record_layout::IsEnumerated(ColumnField(slot).kind);
}

}  // namespace

// Returns false so that a caller can fail and return in one statement.
bool JsonRows::Fail(std::string what) {
  problem_ = "not JSON: " + std::move(what);
  return false;
}

void JsonRows::SkipSpace() {
  while (true) {
    const int c = input_.Peek();
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    input_.Skip(1);
  }
}

bool JsonRows::Expect(char c) {
  const int got = input_.Peek();
  // Peek gives a byte as a non-negative number and the end of input as a negative one, so c is
  // made unsigned to match bytes above 0x7F.
  if (got != static_cast<unsigned char>(c)) {
    return Fail(got < 0 ? std::string("the input ends where '") + c + "' should be"
                        : std::string("'") + c + "' expected");
  }
  input_.Skip(1);
  return true;
}

// Copies the plain run before the next quote or backslash in one piece, then handles that one
// character. With ab\"c" left to read, it appends ab, then the escaped quote, then c, and stops at
// the last quote.
bool JsonRows::ReadString(std::string& text) {
  if (!Expect('"')) return false;
  text.clear();
  while (true) {
    const std::string_view run = input_.Available();
    if (run.empty()) return Fail("a string runs to the end of the input");
    // memchr's wide scans: a string is mostly plain bytes.
    const void* const quote = std::memchr(run.data(), '"', run.size());
    std::size_t plain =
        quote == nullptr ? run.size()
                         : static_cast<std::size_t>(static_cast<const char*>(quote) - run.data());
    // Looks only before the quote found above: a backslash there may escape it, while one after it
    // belongs to a later pass or to later input.
    if (const void* const escape = std::memchr(run.data(), '\\', plain)) {
      plain = static_cast<std::size_t>(static_cast<const char*>(escape) - run.data());
    }
    text.append(run.data(), plain);
    input_.Skip(plain);
    // The run held neither a quote nor a backslash, so the string goes on in the next one.
    if (plain == run.size()) continue;
    if (input_.Get() == '"') return true;
    const int escape = input_.Get();
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        text += static_cast<char>(escape);
        break;
      case 'b':
        text += '\b';
        break;
      case 'f':
        text += '\f';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'u': {
        const auto read_unit = [this](char32_t& unit) {
          unit = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(input_.Get());
            if (digit < 0) return false;
            unit = unit << 4 | static_cast<char32_t>(digit);
          }
          return true;
        };
        char32_t point = 0;
        if (!read_unit(point)) return Fail("\\u without four hex digits");
        // A low half may only follow a high one, which the branch below reads together with it.
        if (point >= 0xDC00 && point <= 0xDFFF) return Fail("a lone low surrogate \\u escape");
        if (point >= 0xD800 && point <= 0xDBFF) {
          char32_t low = 0;
          if (input_.Get() != '\\' || input_.Get() != 'u' || !read_unit(low) || low < 0xDC00 ||
              low > 0xDFFF) {
            return Fail("a high surrogate \\u escape without its low half");
          }
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(text, point);
        break;
      }
      default:
        return Fail("an unknown escape in a string");
    }
  }
}

// Checks the JSON grammar but keeps the digits as written, so nothing is rounded or overflows
// here.
bool JsonRows::ReadNumber(std::string& text) {
  text.clear();
  const auto take_digits = [&] {
    std::size_t count = 0;
    while (IsDigit(input_.Peek())) {
      text += static_cast<char>(input_.Get());
      ++count;
    }
    return count;
  };
  if (input_.Peek() == '-') text += static_cast<char>(input_.Get());
  const std::size_t whole = take_digits();
  // text may start with a minus sign, so the first digit is found by counting back from the end:
  // -012 has three digits and its 0 at index 1. A single 0 is allowed, a longer number starting
  // with 0 is not.
  if (whole == 0 || (whole > 1 && text[text.size() - whole] == '0')) return Fail("a bad number");
  if (input_.Peek() == '.') {
    text += static_cast<char>(input_.Get());
    if (take_digits() == 0) return Fail("a bad number");
  }
  if (input_.Peek() == 'e' || input_.Peek() == 'E') {
    text += static_cast<char>(input_.Get());
    if (input_.Peek() == '+' || input_.Peek() == '-') text += static_cast<char>(input_.Get());
    if (take_digits() == 0) return Fail("a bad number");
  }
  return true;
}

bool JsonRows::ReadWord(std::string_view word) {
  for (const char c : word) {
    // Checks the word's own letters only; in "truex" the x is left for the caller, which expects a
    // comma or a closing bracket there.
    if (input_.Get() != static_cast<unsigned char>(c)) return Fail("an unknown word");
  }
  return true;
}

// Expects the input to stand on the value's first character, which alone decides the kind. A
// number stays text, and an array or object is marked kOther and read past, so that its use can be
// judged later.
bool JsonRows::ReadValue(CellValue& value, std::size_t depth) {
  const int c = input_.Peek();
  if (c == '"') {
    value.kind = CellValue::Kind::kText;
    return ReadString(value.text);
  }
  if (c == '-' || IsDigit(c)) {
    value.kind = CellValue::Kind::kNumber;
    return ReadNumber(value.text);
  }
  if (c == 't' || c == 'f') {
    value.kind = CellValue::Kind::kBool;
    value.flag = c == 't';
    return ReadWord(c == 't' ? "true" : "false");
  }
  if (c == 'n') {
    value.kind = CellValue::Kind::kNull;
    return ReadWord("null");
  }
  if (c == '{' || c == '[') {
    value.kind = CellValue::Kind::kOther;
    return SkipValue(depth);
  }
  return Fail(c < 0 ? "the input ends where a value should be" : "a value expected");
}

bool JsonRows::SkipValue(std::size_t depth) {
  // Tested for plain values too: a column's value starts at depth 1, so a number inside 31 arrays
  // is at depth 32 and passes, and inside 32 arrays it fails.
  if (depth > kMostDepth) return Fail("nested too deep");
  const int c = input_.Peek();
  // Brackets never go to ReadValue from here, since it would call back with the same depth and
  // recurse without end.
  if (c != '{' && c != '[') return ReadValue(scratch_, depth);
  const char close = c == '{' ? '}' : ']';
  input_.Skip(1);
  SkipSpace();
  // An empty array or object is accepted only here; after a comma another element must follow, so
  // [1,] fails.
  if (input_.Peek() == close) {
    input_.Skip(1);
    return true;
  }
  while (true) {
    SkipSpace();
    if (close == '}') {
      if (!ReadString(key_)) return false;
      SkipSpace();
      if (!Expect(':')) return false;
      SkipSpace();
    }
    if (!SkipValue(depth + 1)) return false;
    SkipSpace();
    if (input_.Peek() == ',') {
      input_.Skip(1);
      continue;
    }
    return Expect(close);
  }
}

// Rows tend to repeat their names in the same order, so the slot found for the member at this
// position is tried before SlotNamed. A different name replaces the entry, and an unknown one is
// remembered as having no slot.
std::optional<ColumnSlot> JsonRows::SlotOfKey() {
  const std::size_t at = member_++;
  if (at < keys_.size() && keys_[at].first == key_) return keys_[at].second;
  const std::optional<ColumnSlot> slot = SlotNamed(key_);
  if (at >= keys_.size()) keys_.resize(at + 1);
  keys_[at] = {key_, slot};
  return slot;
}

// Serves both the row's object and, with outer set, the Code and Text object of an enumerated
// field. The opening brace must already be consumed. When a name comes twice, the later value
// overwrites the cell.
bool JsonRows::ReadMembers(ImportRow& row, std::optional<ColumnSlot> outer, std::size_t depth) {
  SkipSpace();
  if (input_.Peek() == '}') {
    input_.Skip(1);
    return true;
  }
  while (true) {
    SkipSpace();
    if (!ReadMember(row, outer, depth)) return false;
    SkipSpace();
    if (input_.Peek() == ',') {
      input_.Skip(1);
      continue;
    }
    return Expect('}');
  }
}

// A member of the row's object, or with `outer` (an enumerated field's
// slot) of that field's {"Code":..,"Text":..}.
bool JsonRows::ReadMember(ImportRow& row, std::optional<ColumnSlot> outer, std::size_t depth) {
  if (!ReadString(key_)) return false;
  SkipSpace();
  if (!Expect(':')) return false;
  SkipSpace();
  std::optional<ColumnSlot> slot;
  // Members of an inner object do not go through SlotOfKey, so they do not shift the positions it
  // counts.
  if (!outer) {
    slot = SlotOfKey();
  } else if (key_ == "Code") {
    slot = CodeSlot(*outer);
  } else if (key_ == "Text") {
    slot = *outer;
  }
  if (!slot) {
    // The name is saved first, because skipping an object overwrites key_. Inside a field's object
    // it is put after the field's name and a dot.
    row.unknown.push_back(outer ? SlotName(*outer) + "." + key_ : key_);
    return SkipValue(depth + 1);
  }
  // An object given for any other column falls through to ReadValue and becomes kOther.
  if (!outer && input_.Peek() == '{' && IsEnumeratedColumn(*slot)) {
    input_.Skip(1);
    return ReadMembers(row, slot, depth + 1);
  }
  return ReadValue(row.cells[*slot], depth + 1);
}

bool JsonRows::AfterRow() {
  if (!array_) {
    while (input_.Peek() == ' ' || input_.Peek() == '\t' || input_.Peek() == '\r') input_.Skip(1);
    const int c = input_.Peek();
    // The newline is left unread; the next call skips it as space, along with blank lines.
    if (c >= 0 && c != '\n') return Fail("more after the row's object on its line");
    return true;
  }
  SkipSpace();
  if (input_.Peek() == ',') {
    input_.Skip(1);
    // The comma promises another row, so a closing bracket right after it is refused by Next.
    return true;
  }
  if (!Expect(']')) return false;
  ended_ = true;
  SkipSpace();
  if (input_.Peek() >= 0) return Fail("more after the array's end");
  return true;
}

// On kBadRow or kBroken the row may hold the cells read before the failure, so use it only on
// kRow.
RowStatus JsonRows::Next(ImportRow& row, std::string& problem) {
  row.Clear();
  if (ended_) return RowStatus::kEnd;
  SkipSpace();
  // Only the first call looks for the array's opening bracket; later calls start at a row.
  if (!started_) {
    started_ = true;
    if (array_) {
      if (input_.Peek() == '{') {
        Fail("not an array of rows (JSON Lines is -f jsonl)");
        problem = problem_;
        return RowStatus::kBroken;
      }
      if (!Expect('[')) {
        problem = problem_;
        return RowStatus::kBroken;
      }
      SkipSpace();
      if (input_.Peek() == ']') {
        input_.Skip(1);
        ended_ = true;
        SkipSpace();
        if (input_.Peek() < 0) return RowStatus::kEnd;
        Fail("more after the array's end");
        problem = problem_;
        return RowStatus::kBroken;
      }
    }
  }
  // The end of input is a proper end for JSON Lines only; an array must have been closed first.
  if (!array_ && input_.Peek() < 0) return RowStatus::kEnd;
  if (input_.Peek() != '{') {
    Fail(input_.Peek() < 0                 ? "the input ends where a row's object should be"
         : !array_ && input_.Peek() == '[' ? "a row is not an object (a JSON array is -f json)"
                                           : "a row is not an object");
    problem = problem_;
    if (array_ || input_.Peek() < 0) return RowStatus::kBroken;
    while (input_.Peek() >= 0 && input_.Get() != '\n') {
    }
    return RowStatus::kBadRow;
  }
  input_.Skip(1);
  // Positions restart with each row so that they line up with the names kept from earlier rows.
  member_ = 0;
  if (!ReadMembers(row, std::nullopt, 0) || !AfterRow()) {
    problem = problem_;
    if (array_) return RowStatus::kBroken;
    // A line of JSON Lines stands alone: the next one can still be read.
    while (input_.Peek() >= 0 && input_.Get() != '\n') {
    }
    return RowStatus::kBadRow;
  }
  return RowStatus::kRow;
}

}  // namespace vintrell
