#include "lister/listing_formats.h"

#include <cstdint>
#include <string_view>

#include "forumfile/value_texts.h"
#include "platform/line_writer.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// Every row and report is built straight into the output's buffer: the
// listing is the program's hot path, and most of it is fixed text of known
// length.

// A report line is a 22-character label and a value of at most 255; the
// number line a number of at most 20 digits, a blank and a name.
constexpr std::size_t kReportLines = 38;
constexpr std::size_t kLabelWidth = 22;
constexpr std::size_t kMaxNumberWidth = 20;
constexpr std::size_t kMaxReportLineBytes = kLabelWidth + kMaxTextLength + Output::kMaxLineEnd;
constexpr std::size_t kMaxReportBytes = kReportLines * kMaxReportLineBytes;
static_assert(kMaxNumberWidth + 1 <= kLabelWidth);
static_assert(kMaxReportBytes <= LineWriter::kMaxBound);
// A row holds one text uncut (Service), the number, and columns of fixed
// width that take 73 characters with their separators.
constexpr std::size_t kMaxRowBytes = kMaxNumberWidth + kMaxTextLength + 73 + Output::kMaxLineEnd;

// The line helpers are inlined into their report, so that its writer
// stays in registers rather than being passed around in memory.
[[gnu::always_inline]] inline void PutFlag(LineWriter& line, std::uint8_t flag) {
  line.PutWidth<3>(YesNoText(flag));
}

// One label line of the full report: the 22-character label, the value.
template <std::size_t N>
[[gnu::always_inline]] inline void LabelLine(LineWriter& line, const char (&label)[N],
                                             std::string_view value) {
  static_assert(N - 1 == kLabelWidth, "labels are 22 characters");
  line.Put(label);
  line.Put(value);
  line.EndLine();
}
template <std::size_t N>
[[gnu::always_inline]] inline void FlagLine(LineWriter& line, const char (&label)[N],
                                            std::uint8_t flag) {
  static_assert(N - 1 == kLabelWidth, "labels are 22 characters");
  line.Put(label);
  PutFlag(line, flag);
  line.EndLine();
}
// Each value-text table's texts all fill their capacity W.
template <std::size_t W, std::size_t N>
[[gnu::always_inline]] inline void ValueTextLine(LineWriter& line, const char (&label)[N],
                                                 const Text<W>& value) {
  static_assert(N - 1 == kLabelWidth, "labels are 22 characters");
  line.Put(label);
  line.PutWidth<W>(value);
  line.EndLine();
}
template <std::size_t N>
[[gnu::always_inline]] inline void PlainLine(LineWriter& line, const char (&text)[N]) {
  line.Put(text);
  line.EndLine();
}

void WriteLine(Output& out, std::string_view line) {
  out.Write(line);
  out.EndLine();
}

}  // namespace

void ListingHeader(Output& out, bool condensed) {
  out.EndLine();
  if (condensed) {
    WriteLine(out, "Condensed listing");
    out.EndLine();
    WriteLine(out, "  # Forum name           Srv:GO Word    Inc Path       User Name");
    WriteLine(out,
              "--- -------------------- -------------- --- ---------- ------------------------");
  } else {
    WriteLine(out, "Full listing");
    out.EndLine();
  }
}

void CondensedRow(Output& out, const ForumRecord& record, RecordNumber number) {
  LineWriter line(out, kMaxRowBytes);
  line.PutInt(static_cast<std::int64_t>(number), 3);
  line.Put(' ');
  line.PutPadded(record.ForumName(), ' ', 20);
  line.Put(' ');
  line.Put(record.Service());
  line.Put(':');
  line.PutPadded(record.GoWord(), ' ', 10);
  line.Put(' ');
  PutFlag(line, record.Pass1Active());
  line.Put(' ');
  line.PutFitted(record.Path(), 10);
  line.Put(' ');
  line.PutFitted(record.UserName(), 24);
  line.EndLine();
  line.Commit();
}

void FullReport(Output& out, const ForumRecord& r, RecordNumber number) {
  LineWriter line(out, kMaxReportBytes);
  line.PutInt(static_cast<std::int64_t>(number), 1);
  line.Put(' ');
  line.Put(r.ForumName());
  line.EndLine();
  PlainLine(line, "   ** Forum Configuration");
  LabelLine(line, "      GO Word       : ", r.GoWord());
  LabelLine(line, "      Service       : ", r.Service());
  LabelLine(line, "      Path          : ", r.Path());
  LabelLine(line, "      SAV File      : ", r.SavFile());
  LabelLine(line, "      User name     : ", r.UserName());
  FlagLine(line, "      Rem dupes     : ", r.RemDupes());
  FlagLine(line, "      Save Out Box  : ", r.SaveOutBox());
  ValueTextLine(line, "      Method        : ", PromptModeText(r.Method()));
  line.EndLine();
  PlainLine(line, "   ** Pass Option Settings");
  FlagLine(line, "      Pass1 Active  : ", r.Pass1Active());
  FlagLine(line, "      Pass2 pending : ", r.Pass2Pending());
  LabelLine(line, "      Read new      : ", r.ReadNew());
  LabelLine(line, "      Quick scan    : ", r.QuickScan());
  ValueTextLine(line, "      Reset HMN     : ", PassModeText(r.ResetHmn()));
  ValueTextLine(line, "      Purge by      : ", PurgeModeText(r.PurgeBy()));
  line.Put("      Purge count   : ");
  line.PutInt(r.PurgeCount(), 3);
  line.EndLine();
  FlagLine(line, "      Save .PRG     : ", r.SavePrg());
  line.EndLine();
  FlagLine(line, "      REA WAI Pass1 : ", r.ReaWaiPass1());
  FlagLine(line, "      Send on Pass1 : ", r.SendOnPass1());
  FlagLine(line, "      DL on Pass1   : ", r.DlOnPass1());
  FlagLine(line, "      UL on Pass1   : ", r.UlOnPass1());
  LabelLine(line, "      Perm script   : ", r.PermScript());
  FlagLine(line, "      REA WAI Pass2 : ", r.ReaWaiPass2());
  line.EndLine();
  LabelLine(line, "      New HMN       : ", r.NewHmn());
  FlagLine(line, "      Get names     : ", r.GetNames());
  FlagLine(line, "      Set Options   : ", r.SetOptions());
  LabelLine(line, "      Long Scans    : ", r.LongScans());
  FlagLine(line, "      Update libs   : ", r.UpdateLibs());
  LabelLine(line, "      Short Scans   : ", r.ShortScans());
  LabelLine(line, "      Announcements : ", r.Announcements());
  LabelLine(line, "      Def. Sections : ", r.DefSections());
  LabelLine(line, "      Temp Script   : ", r.TempScript());
  line.EndLine();
  line.Commit();
}

}  // namespace vintrell
