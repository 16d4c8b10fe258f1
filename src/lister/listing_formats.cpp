#include "lister/listing_formats.h"

#include <cstring>
#include <string_view>

#include "forumfile/value_texts.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

// Every piece of a row or a report is built straight into the output's
// buffer: the listing is the program's hot path, and most of it is fixed
// text of known length.

// The most a condensed row can take: a 20-digit number, a Service whose
// length byte claims 255, the fixed columns and the line end.
constexpr std::size_t kMaxRowBytes = 20 + 1 + 20 + 1 + 255 + 1 + 10 + 1 + 3 + 1 + 10 + 1 + 24 + 2;
// The most a report can take: 38 lines of a label and a 255-character value.
constexpr std::size_t kMaxReportBytes = std::size_t{38} * (22 + 255 + 2);
static_assert(kMaxReportBytes <= Output::kBufferSize);

char* Put(char* p, std::string_view chars) { return CopyChars(p, chars); }

// Fixed texts: their length is known here, so the copy is a few moves.
template <std::size_t N>
char* Put(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

// Value texts of one fixed width: YesNoText is always 3 characters, each
// value-text table's texts all fill their capacity. Copying the known width
// spares a variable-length copy per line.
// REQUIRES: text.size() == W.
template <std::size_t W, std::size_t N>
char* PutWidth(char* p, const Text<N>& text) {
  std::memcpy(p, text.data(), W);
  return p + W;
}

char* PutFlag(char* p, std::uint8_t flag) { return PutWidth<3>(p, YesNoText(flag)); }

char* EndLine(char* p) { return Put(p, "\r\n"); }

// One label line of the full report: the 22-character label, the value.
template <std::size_t N>
char* LabelLine(char* p, const char (&label)[N], std::string_view value) {
  static_assert(N - 1 == 22, "labels are 22 characters");
  return EndLine(Put(Put(p, label), value));
}
template <std::size_t N>
char* FlagLine(char* p, const char (&label)[N], std::uint8_t flag) {
  static_assert(N - 1 == 22, "labels are 22 characters");
  return EndLine(PutFlag(Put(p, label), flag));
}
template <std::size_t W, std::size_t N>
char* ValueTextLine(char* p, const char (&label)[N], const Text<W>& value) {
  static_assert(N - 1 == 22, "labels are 22 characters");
  return EndLine(PutWidth<W>(Put(p, label), value));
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
  char* p = out.Reserve(kMaxRowBytes);
  p = IntTextTo(p, static_cast<std::int64_t>(number), 3);
  *p++ = ' ';
  p = PadTextTo(p, record.ForumName(), ' ', 20);
  *p++ = ' ';
  p = Put(p, record.Service());
  *p++ = ':';
  p = PadTextTo(p, record.GoWord(), ' ', 10);
  *p++ = ' ';
  p = PutFlag(p, record.Pass1Active());
  *p++ = ' ';
  p = FitTextTo(p, record.Path(), 10);
  *p++ = ' ';
  p = FitTextTo(p, record.UserName(), 24);
  out.Commit(EndLine(p));
}

void FullReport(Output& out, const ForumRecord& r, RecordNumber number) {
  char* p = out.Reserve(kMaxReportBytes);
  p = IntTextTo(p, static_cast<std::int64_t>(number), 1);
  *p++ = ' ';
  p = EndLine(Put(p, r.ForumName()));
  p = EndLine(Put(p, "   ** Forum Configuration"));
  p = LabelLine(p, "      GO Word       : ", r.GoWord());
  p = LabelLine(p, "      Service       : ", r.Service());
  p = LabelLine(p, "      Path          : ", r.Path());
  p = LabelLine(p, "      SAV File      : ", r.SavFile());
  p = LabelLine(p, "      User name     : ", r.UserName());
  p = FlagLine(p, "      Rem dupes     : ", r.RemDupes());
  p = FlagLine(p, "      Save Out Box  : ", r.SaveOutBox());
  p = ValueTextLine(p, "      Method        : ", PromptModeText(r.Method()));
  p = EndLine(p);
  p = EndLine(Put(p, "   ** Pass Option Settings"));
  p = FlagLine(p, "      Pass1 Active  : ", r.Pass1Active());
  p = FlagLine(p, "      Pass2 pending : ", r.Pass2Pending());
  p = LabelLine(p, "      Read new      : ", r.ReadNew());
  p = LabelLine(p, "      Quick scan    : ", r.QuickScan());
  p = ValueTextLine(p, "      Reset HMN     : ", PassModeText(r.ResetHmn()));
  p = ValueTextLine(p, "      Purge by      : ", PurgeModeText(r.PurgeBy()));
  p = EndLine(IntTextTo(Put(p, "      Purge count   : "), r.PurgeCount(), 3));
  p = FlagLine(p, "      Save .PRG     : ", r.SavePrg());
  p = EndLine(p);
  p = FlagLine(p, "      REA WAI Pass1 : ", r.ReaWaiPass1());
  p = FlagLine(p, "      Send on Pass1 : ", r.SendOnPass1());
  p = FlagLine(p, "      DL on Pass1   : ", r.DlOnPass1());
  p = FlagLine(p, "      UL on Pass1   : ", r.UlOnPass1());
  p = LabelLine(p, "      Perm script   : ", r.PermScript());
  p = FlagLine(p, "      REA WAI Pass2 : ", r.ReaWaiPass2());
  p = EndLine(p);
  p = LabelLine(p, "      New HMN       : ", r.NewHmn());
  p = FlagLine(p, "      Get names     : ", r.GetNames());
  p = FlagLine(p, "      Set Options   : ", r.SetOptions());
  p = LabelLine(p, "      Long Scans    : ", r.LongScans());
  p = FlagLine(p, "      Update libs   : ", r.UpdateLibs());
  p = LabelLine(p, "      Short Scans   : ", r.ShortScans());
  p = LabelLine(p, "      Announcements : ", r.Announcements());
  p = LabelLine(p, "      Def. Sections : ", r.DefSections());
  p = LabelLine(p, "      Temp Script   : ", r.TempScript());
  out.Commit(EndLine(p));
}

}  // namespace vintrell
