#include "lister/listing_formats.h"

#include <string_view>

#include "forumfile/value_texts.h"
#include "text/number_text.h"
#include "text/text_helpers.h"

namespace vintrell {
namespace {

void WriteNumber(Output& out, RecordNumber number, int width) {
  out.Write(IntText(static_cast<std::int64_t>(number), width).view());
}

// One label line of the full report: the 22-character label, then the value.
void LabelLine(Output& out, std::string_view label, std::string_view value) {
  out.Write(label);
  out.Write(value);
  out.EndLine();
}
template <std::size_t N>
void LabelLine(Output& out, std::string_view label, const Text<N>& value) {
  LabelLine(out, label, value.view());
}

}  // namespace

void ListingHeader(Output& out, bool condensed) {
  out.EndLine();
  if (condensed) {
    out.Write("Condensed listing");
    out.EndLine();
    out.EndLine();
    out.Write("  # Forum name           Srv:GO Word    Inc Path       User Name");
    out.EndLine();
    out.Write("--- -------------------- -------------- --- ---------- ------------------------");
    out.EndLine();
  } else {
    out.Write("Full listing");
    out.EndLine();
    out.EndLine();
  }
}

void CondensedRow(Output& out, const ForumRecord& record, RecordNumber number) {
  WriteNumber(out, number, 3);
  out.Write(' ');
  out.Write(PadText(LongText(record.ForumName()), ' ', 20).view());
  out.Write(' ');
  out.Write(record.Service());
  out.Write(':');
  out.Write(PadText(LongText(record.GoWord()), ' ', 10).view());
  out.Write(' ');
  out.Write(YesNoText(record.Pass1Active()).view());
  out.Write(' ');
  out.Write(FitText(LongText(record.Path()), 10).view());
  out.Write(' ');
  out.Write(FitText(LongText(record.UserName()), 24).view());
  out.EndLine();
}

void FullReport(Output& out, const ForumRecord& r, RecordNumber number) {
  WriteNumber(out, number, 1);
  out.Write(' ');
  out.Write(r.ForumName());
  out.EndLine();
  out.Write("   ** Forum Configuration");
  out.EndLine();
  LabelLine(out, "      GO Word       : ", r.GoWord());
  LabelLine(out, "      Service       : ", r.Service());
  LabelLine(out, "      Path          : ", r.Path());
  LabelLine(out, "      SAV File      : ", r.SavFile());
  LabelLine(out, "      User name     : ", r.UserName());
  LabelLine(out, "      Rem dupes     : ", YesNoText(r.RemDupes()));
  LabelLine(out, "      Save Out Box  : ", YesNoText(r.SaveOutBox()));
  LabelLine(out, "      Method        : ", PromptModeText(r.Method()));
  out.EndLine();
  out.Write("   ** Pass Option Settings");
  out.EndLine();
  LabelLine(out, "      Pass1 Active  : ", YesNoText(r.Pass1Active()));
  LabelLine(out, "      Pass2 pending : ", YesNoText(r.Pass2Pending()));
  LabelLine(out, "      Read new      : ", r.ReadNew());
  LabelLine(out, "      Quick scan    : ", r.QuickScan());
  LabelLine(out, "      Reset HMN     : ", PassModeText(r.ResetHmn()));
  LabelLine(out, "      Purge by      : ", PurgeModeText(r.PurgeBy()));
  LabelLine(out, "      Purge count   : ", IntText(r.PurgeCount(), 3));
  LabelLine(out, "      Save .PRG     : ", YesNoText(r.SavePrg()));
  out.EndLine();
  LabelLine(out, "      REA WAI Pass1 : ", YesNoText(r.ReaWaiPass1()));
  LabelLine(out, "      Send on Pass1 : ", YesNoText(r.SendOnPass1()));
  LabelLine(out, "      DL on Pass1   : ", YesNoText(r.DlOnPass1()));
  LabelLine(out, "      UL on Pass1   : ", YesNoText(r.UlOnPass1()));
  LabelLine(out, "      Perm script   : ", r.PermScript());
  LabelLine(out, "      REA WAI Pass2 : ", YesNoText(r.ReaWaiPass2()));
  out.EndLine();
  LabelLine(out, "      New HMN       : ", r.NewHmn());
  LabelLine(out, "      Get names     : ", YesNoText(r.GetNames()));
  LabelLine(out, "      Set Options   : ", YesNoText(r.SetOptions()));
  LabelLine(out, "      Long Scans    : ", r.LongScans());
  LabelLine(out, "      Update libs   : ", YesNoText(r.UpdateLibs()));
  LabelLine(out, "      Short Scans   : ", r.ShortScans());
  LabelLine(out, "      Announcements : ", r.Announcements());
  LabelLine(out, "      Def. Sections : ", r.DefSections());
  LabelLine(out, "      Temp Script   : ", r.TempScript());
  out.EndLine();
}

}  // namespace vintrell
