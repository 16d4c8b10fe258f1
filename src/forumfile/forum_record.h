// One record of FORUMS.DB, read in place.
//
// The file is a flat run of 640-byte records with no header or trailer;
// record k occupies bytes 640*k to 640*k + 639. Every field is a single byte
// or a run of bytes, so byte order never arises. A text field of N bytes is a
// length byte followed by room for N - 1 characters.
//
//   offset size  field            offset size  field
//   0      1     (not read)       363    1     PurgeBy      (enumerated)
//   1      41    ForumName        364    1     PurgeCount   (count)
//   42     21    GoWord           365    13    PermScript
//   63     5     Service          378    21    Announcements
//   68     81    Path             399    51    ShortScans
//   149    80    SavFile          450    51    LongScans
//   229    1     Method (enum.)   501    1     GetNames
//   230    25    UserName         502    13    TempScript
//   255    1     RemDupes         515    55    DefSections
//   256    1     Pass1Active      570    1     Pass2Pending
//   257    1     ReaWaiPass1      571    1     SetOptions
//   258    51    ReadNew          572    1     UpdateLibs
//   309    51    QuickScan        573    24    (not read)
//   360    1     SendOnPass1      597    1     SavePrg
//   361    1     UlOnPass1        598    11    NewHmn
//   362    1     DlOnPass1        609    1     ResetHmn     (enumerated)
//                                 610    1     ReaWaiPass2
//                                 611    2     (not read)
//                                 613    1     SaveOutBox
//                                 614    26    (not read)
//
// Single-byte fields not marked otherwise are flags: 0 is no, anything else
// yes. Bytes that are not read belong to the host program.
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
inline constexpr FieldPlace kForumName{1, 41};
inline constexpr FieldPlace kGoWord{42, 21};
inline constexpr FieldPlace kService{63, 5};
inline constexpr FieldPlace kPath{68, 81};
inline constexpr FieldPlace kSavFile{149, 80};
inline constexpr FieldPlace kMethod{229, 1};
inline constexpr FieldPlace kUserName{230, 25};
inline constexpr FieldPlace kRemDupes{255, 1};
inline constexpr FieldPlace kPass1Active{256, 1};
inline constexpr FieldPlace kReaWaiPass1{257, 1};
inline constexpr FieldPlace kReadNew{258, 51};
inline constexpr FieldPlace kQuickScan{309, 51};
inline constexpr FieldPlace kSendOnPass1{360, 1};
inline constexpr FieldPlace kUlOnPass1{361, 1};
inline constexpr FieldPlace kDlOnPass1{362, 1};
inline constexpr FieldPlace kPurgeBy{363, 1};
inline constexpr FieldPlace kPurgeCount{364, 1};
inline constexpr FieldPlace kPermScript{365, 13};
inline constexpr FieldPlace kAnnouncements{378, 21};
inline constexpr FieldPlace kShortScans{399, 51};
inline constexpr FieldPlace kLongScans{450, 51};
inline constexpr FieldPlace kGetNames{501, 1};
inline constexpr FieldPlace kTempScript{502, 13};
inline constexpr FieldPlace kDefSections{515, 55};
inline constexpr FieldPlace kPass2Pending{570, 1};
inline constexpr FieldPlace kSetOptions{571, 1};
inline constexpr FieldPlace kUpdateLibs{572, 1};
inline constexpr FieldPlace kSavePrg{597, 1};
inline constexpr FieldPlace kNewHmn{598, 11};
inline constexpr FieldPlace kResetHmn{609, 1};
inline constexpr FieldPlace kReaWaiPass2{610, 1};
inline constexpr FieldPlace kSaveOutBox{613, 1};

// How a field's bytes are read.
enum class FieldKind {
  kText,        // length byte and characters
  kFlag,        // 0 no, anything else yes
  kCount,       // 0 to 255
  kPromptMode,  // shown by PromptModeText
  kPassMode,    // shown by PassModeText
  kPurgeMode,   // shown by PurgeModeText
};

struct FieldDescription {
  std::string_view name;  // as the host program's labels have it
  FieldPlace place;
  FieldKind kind;
  std::string_view label;  // the lister's: its report's label, the forum name's column heading
};

// Every interpreted field in record order, each ending where the next
// begins or before.
inline constexpr FieldDescription kFields[] = {
    {"ForumName", kForumName, FieldKind::kText, "Forum name"},
    {"GoWord", kGoWord, FieldKind::kText, "GO Word"},
    {"Service", kService, FieldKind::kText, "Service"},
    {"Path", kPath, FieldKind::kText, "Path"},
    {"SavFile", kSavFile, FieldKind::kText, "SAV File"},
    {"Method", kMethod, FieldKind::kPromptMode, "Method"},
    {"UserName", kUserName, FieldKind::kText, "User name"},
    {"RemDupes", kRemDupes, FieldKind::kFlag, "Rem dupes"},
    {"Pass1Active", kPass1Active, FieldKind::kFlag, "Pass1 Active"},
    {"ReaWaiPass1", kReaWaiPass1, FieldKind::kFlag, "REA WAI Pass1"},
    {"ReadNew", kReadNew, FieldKind::kText, "Read new"},
    {"QuickScan", kQuickScan, FieldKind::kText, "Quick scan"},
    {"SendOnPass1", kSendOnPass1, FieldKind::kFlag, "Send on Pass1"},
    {"UlOnPass1", kUlOnPass1, FieldKind::kFlag, "UL on Pass1"},
    {"DlOnPass1", kDlOnPass1, FieldKind::kFlag, "DL on Pass1"},
    {"PurgeBy", kPurgeBy, FieldKind::kPurgeMode, "Purge by"},
    {"PurgeCount", kPurgeCount, FieldKind::kCount, "Purge count"},
    {"PermScript", kPermScript, FieldKind::kText, "Perm script"},
    {"Announcements", kAnnouncements, FieldKind::kText, "Announcements"},
    {"ShortScans", kShortScans, FieldKind::kText, "Short Scans"},
    {"LongScans", kLongScans, FieldKind::kText, "Long Scans"},
    {"GetNames", kGetNames, FieldKind::kFlag, "Get names"},
    {"TempScript", kTempScript, FieldKind::kText, "Temp Script"},
    {"DefSections", kDefSections, FieldKind::kText, "Def. Sections"},
    {"Pass2Pending", kPass2Pending, FieldKind::kFlag, "Pass2 pending"},
    {"SetOptions", kSetOptions, FieldKind::kFlag, "Set Options"},
    {"UpdateLibs", kUpdateLibs, FieldKind::kFlag, "Update libs"},
    {"SavePrg", kSavePrg, FieldKind::kFlag, "Save .PRG"},
    {"NewHmn", kNewHmn, FieldKind::kText, "New HMN"},
    {"ResetHmn", kResetHmn, FieldKind::kPassMode, "Reset HMN"},
    {"ReaWaiPass2", kReaWaiPass2, FieldKind::kFlag, "REA WAI Pass2"},
    {"SaveOutBox", kSaveOutBox, FieldKind::kFlag, "Save Out Box"},
};

constexpr bool FieldsAreOrderedAndInside() {
  std::size_t end = 1;  // byte 0 is not read
  for (const FieldDescription& field : kFields) {
    if (field.place.offset < end || field.place.size == 0) return false;
    if ((field.kind == FieldKind::kText) != (field.place.size > 1)) return false;
    end = field.place.offset + field.place.size;
  }
  return end <= kRecordSize;
}
static_assert(FieldsAreOrderedAndInside(), "record fields overlap or run past byte 639");
static_assert(kDefSections.offset + kDefSections.size == kPass2Pending.offset);
static_assert(kSavFile.offset + kSavFile.size == kMethod.offset);
static_assert(kSaveOutBox.offset + kSaveOutBox.size + 26 == kRecordSize);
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

  std::string_view ForumName() const { return Text(record_layout::kForumName); }
  std::string_view GoWord() const { return Text(record_layout::kGoWord); }
  std::string_view Service() const { return Text(record_layout::kService); }
  std::string_view Path() const { return Text(record_layout::kPath); }
  std::string_view SavFile() const { return Text(record_layout::kSavFile); }
  std::uint8_t Method() const { return Byte(record_layout::kMethod); }
  std::string_view UserName() const { return Text(record_layout::kUserName); }
  std::uint8_t RemDupes() const { return Byte(record_layout::kRemDupes); }
  std::uint8_t Pass1Active() const { return Byte(record_layout::kPass1Active); }
  std::uint8_t ReaWaiPass1() const { return Byte(record_layout::kReaWaiPass1); }
  std::string_view ReadNew() const { return Text(record_layout::kReadNew); }
  std::string_view QuickScan() const { return Text(record_layout::kQuickScan); }
  std::uint8_t SendOnPass1() const { return Byte(record_layout::kSendOnPass1); }
  std::uint8_t UlOnPass1() const { return Byte(record_layout::kUlOnPass1); }
  std::uint8_t DlOnPass1() const { return Byte(record_layout::kDlOnPass1); }
  std::uint8_t PurgeBy() const { return Byte(record_layout::kPurgeBy); }
  std::uint8_t PurgeCount() const { return Byte(record_layout::kPurgeCount); }
  std::string_view PermScript() const { return Text(record_layout::kPermScript); }
  std::string_view Announcements() const { return Text(record_layout::kAnnouncements); }
  std::string_view ShortScans() const { return Text(record_layout::kShortScans); }
  std::string_view LongScans() const { return Text(record_layout::kLongScans); }
  std::uint8_t GetNames() const { return Byte(record_layout::kGetNames); }
  std::string_view TempScript() const { return Text(record_layout::kTempScript); }
  std::string_view DefSections() const { return Text(record_layout::kDefSections); }
  std::uint8_t Pass2Pending() const { return Byte(record_layout::kPass2Pending); }
  std::uint8_t SetOptions() const { return Byte(record_layout::kSetOptions); }
  std::uint8_t UpdateLibs() const { return Byte(record_layout::kUpdateLibs); }
  std::uint8_t SavePrg() const { return Byte(record_layout::kSavePrg); }
  std::string_view NewHmn() const { return Text(record_layout::kNewHmn); }
  std::uint8_t ResetHmn() const { return Byte(record_layout::kResetHmn); }
  std::uint8_t ReaWaiPass2() const { return Byte(record_layout::kReaWaiPass2); }
  std::uint8_t SaveOutBox() const { return Byte(record_layout::kSaveOutBox); }

  std::span<const unsigned char, kRecordSize> bytes() const { return bytes_; }

 private:
  std::string_view Text(FieldPlace field) const { return RecordText(bytes_, field); }
  std::uint8_t Byte(FieldPlace field) const { return bytes_[field.offset]; }

  std::span<const unsigned char, kRecordSize> bytes_;
};

}  // namespace vintrell

#endif  // VINTRELL_FORUMFILE_FORUM_RECORD_H_
