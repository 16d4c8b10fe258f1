// One record of FORUMS.DB, read in place.
//
// The file is a flat run of 640-byte records with no header or trailer;
// record k occupies bytes 640*k to 640*k + 639. Every field is a single byte
// or a run of bytes, so byte order never arises. A text field of N bytes is a
// length byte followed by room for N - 1 characters. kFields below is the
// layout: what each field is, where it lies and how its value reads; every
// other part of the system works from its rows.
#ifndef VINTRELL_FORUMFILE_FORUM_RECORD_H_
#define VINTRELL_FORUMFILE_FORUM_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vintrell {

inline constexpr std::size_t kRecordSize = 640;

// Where a field starts and how many bytes it takes in the record.
struct FieldPlace {
  std::size_t offset;
  std::size_t size;
};

namespace record_layout {

// How a field's bytes are read.
enum class FieldKind {
  kText,        // length byte and characters
  kFlag,        // 0 no, anything else yes
  kCount,       // 0 to 255
  kEnumerated,  // a code named by the field's ValueTable
};

// The widest value text: the report's enumerated values are filled to
// their table's width, none more than this.
inline constexpr std::size_t kMaxValueWidth = 9;

// The names of an enumerated byte's codes. The report shows a name filled
// with blanks to `width`, the exporter the name alone.
struct ValueTable {
  std::string_view kind;                    // what the codes say, as the web page names it
  std::span<const std::string_view> names;  // of codes 0, 1, ...
  std::string_view otherwise;               // the report's, for every code past them
  std::size_t width;

  constexpr std::string_view Name(std::uint8_t code) const {
    return code < names.size() ? names[code] : otherwise;
  }
};

inline constexpr std::string_view kPromptModeNames[] = {"Never", "Always", "Ask"};
inline constexpr std::string_view kPassModeNames[] = {"Never", "Always", "AfterQS"};
// Code 0 is Always and 1 Never here, the reverse of the other two tables.
inline constexpr std::string_view kPurgeModeNames[] = {"Always", "Never", "Sessions", "Days",
                                                       "Manual"};
inline constexpr ValueTable kPromptModes{"prompt mode", kPromptModeNames, "Unknwn", 7};
inline constexpr ValueTable kPassModes{"pass mode", kPassModeNames, "Unknown", 8};
inline constexpr ValueTable kPurgeModes{"purge mode", kPurgeModeNames, "Unknown", 9};

struct FieldDescription {
  std::string_view name;  // as the host program's labels have it
  FieldPlace place;
  std::string_view label;  // the lister's: its report's label, the forum name's column heading
  FieldKind kind;
  const ValueTable* values = nullptr;  // kEnumerated
};

// Every interpreted field in record order, each ending where the next
// begins or before. Offset 0 and the runs between fields are the host's.
inline constexpr FieldDescription kFields[] = {
    {"ForumName", {1, 41}, "Forum name", FieldKind::kText},
    {"GoWord", {42, 21}, "GO Word", FieldKind::kText},
    {"Service", {63, 5}, "Service", FieldKind::kText},
    {"Path", {68, 81}, "Path", FieldKind::kText},
    {"SavFile", {149, 80}, "SAV File", FieldKind::kText},
    {"Method", {229, 1}, "Method", FieldKind::kEnumerated, &kPromptModes},
    {"UserName", {230, 25}, "User name", FieldKind::kText},
    {"RemDupes", {255, 1}, "Rem dupes", FieldKind::kFlag},
    {"Pass1Active", {256, 1}, "Pass1 Active", FieldKind::kFlag},
    {"ReaWaiPass1", {257, 1}, "REA WAI Pass1", FieldKind::kFlag},
    {"ReadNew", {258, 51}, "Read new", FieldKind::kText},
    {"QuickScan", {309, 51}, "Quick scan", FieldKind::kText},
    {"SendOnPass1", {360, 1}, "Send on Pass1", FieldKind::kFlag},
    {"UlOnPass1", {361, 1}, "UL on Pass1", FieldKind::kFlag},
    {"DlOnPass1", {362, 1}, "DL on Pass1", FieldKind::kFlag},
    {"PurgeBy", {363, 1}, "Purge by", FieldKind::kEnumerated, &kPurgeModes},
    {"PurgeCount", {364, 1}, "Purge count", FieldKind::kCount},
    {"PermScript", {365, 13}, "Perm script", FieldKind::kText},
    {"Announcements", {378, 21}, "Announcements", FieldKind::kText},
    {"ShortScans", {399, 51}, "Short Scans", FieldKind::kText},
    {"LongScans", {450, 51}, "Long Scans", FieldKind::kText},
    {"GetNames", {501, 1}, "Get names", FieldKind::kFlag},
    {"TempScript", {502, 13}, "Temp Script", FieldKind::kText},
    {"DefSections", {515, 55}, "Def. Sections", FieldKind::kText},
    {"Pass2Pending", {570, 1}, "Pass2 pending", FieldKind::kFlag},
    {"SetOptions", {571, 1}, "Set Options", FieldKind::kFlag},
    {"UpdateLibs", {572, 1}, "Update libs", FieldKind::kFlag},
    {"SavePrg", {597, 1}, "Save .PRG", FieldKind::kFlag},
    {"NewHmn", {598, 11}, "New HMN", FieldKind::kText},
    {"ResetHmn", {609, 1}, "Reset HMN", FieldKind::kEnumerated, &kPassModes},
    {"ReaWaiPass2", {610, 1}, "REA WAI Pass2", FieldKind::kFlag},
    {"SaveOutBox", {613, 1}, "Save Out Box", FieldKind::kFlag},
};

constexpr bool IsEnumerated(FieldKind kind) { return kind == FieldKind::kEnumerated; }

// The kind as --fields and the manual name it.
constexpr std::string_view KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return "text";
    case FieldKind::kFlag:
      return "flag";
    case FieldKind::kCount:
      return "count";
    case FieldKind::kEnumerated:
      return "enum";
  }
  return "";
}

// The row of the field called `name`; a name without a row does not
// compile.
consteval const FieldDescription& FieldNamed(std::string_view name) {
  for (const FieldDescription& field : kFields) {
    if (field.name == name) return field;
  }
  throw "no field of that name";
}

constexpr bool NamesFitTheirWidth(const ValueTable& table) {
  for (const std::string_view name : table.names) {
    if (name.size() > table.width) return false;
  }
  return table.otherwise.size() <= table.width && table.width <= kMaxValueWidth;
}

constexpr bool FieldsAreOrderedAndInside() {
  std::size_t end = 1;  // byte 0 is not read
  for (const FieldDescription& field : kFields) {
    if (field.place.offset < end || field.place.size == 0) return false;
    if ((field.kind == FieldKind::kText) != (field.place.size > 1)) return false;
    if (IsEnumerated(field.kind) != (field.values != nullptr)) return false;
    if (field.values != nullptr && !NamesFitTheirWidth(*field.values)) return false;
    end = field.place.offset + field.place.size;
  }
  return end <= kRecordSize;
}
static_assert(FieldsAreOrderedAndInside(), "record fields overlap or run past byte 639");
consteval std::size_t EndOf(std::string_view name) {
  return FieldNamed(name).place.offset + FieldNamed(name).place.size;
}
static_assert(EndOf("SavFile") == FieldNamed("Method").place.offset);
static_assert(EndOf("DefSections") == FieldNamed("Pass2Pending").place.offset);
static_assert(EndOf("SaveOutBox") + 26 == kRecordSize);
}  // namespace record_layout

// Reads the length-prefixed text at `field` in `record`. The stored length is
// used even when it exceeds the field's room, so such a text runs on into the
// following bytes as stored; it is clamped at the record's last byte, so a
// record's bytes never make anything read outside it.
// The view is valid while the record's buffer lives.
std::string_view RecordText(std::span<const unsigned char, kRecordSize> record, FieldPlace field);

// A view of one 640-byte record; it copies nothing and is valid while the
// buffer it was made from lives.
class ForumRecord {
 public:
  explicit ForumRecord(std::span<const unsigned char, kRecordSize> bytes) : bytes_(bytes) {}

  // Any field by its row's place.
  std::string_view Text(FieldPlace field) const { return RecordText(bytes_, field); }
  std::uint8_t Byte(FieldPlace field) const { return bytes_[field.offset]; }

  // The fields the lister reads by name: the condensed row's and the
  // filter's.
  std::string_view ForumName() const { return Text(record_layout::FieldNamed("ForumName").place); }
  std::string_view GoWord() const { return Text(record_layout::FieldNamed("GoWord").place); }
  std::string_view Service() const { return Text(record_layout::FieldNamed("Service").place); }
  std::string_view Path() const { return Text(record_layout::FieldNamed("Path").place); }
  std::string_view UserName() const { return Text(record_layout::FieldNamed("UserName").place); }
  std::uint8_t Pass1Active() const { return Byte(record_layout::FieldNamed("Pass1Active").place); }

  std::span<const unsigned char, kRecordSize> bytes() const { return bytes_; }

 private:
  std::span<const unsigned char, kRecordSize> bytes_;
};

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_FORUM_RECORD_H_
