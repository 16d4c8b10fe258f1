/*
 * Runs the lister from its parameters to an exit code. RunLister checks standard output, then
 * answers a version or usage request, or finds the forum file and refuses it when it is also the
 * output. For a listing it makes the record block, opens the file, takes the options, reads and
 * lists the records and frees the block, with ListerState carrying block and options between the
 * steps. The paths that return success finish the output first.
 */
#include "lister/driver.h"

#include <optional>

#include "fileinfo/messages.h"
#include "forumfile/forum_block.h"
#include "lister/listing_loop.h"
#include "lister/options.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"
#include "platform/output_target.h"
#include "platform/standard_streams.h"
#include "version.h"

namespace vintrell {
namespace {

constexpr std::string_view kBanner =
    "Vintrell - Lister for OzCIS 1.2a FORUMS.DB file - version " VINTRELL_VERSION;

constexpr std::string_view kUsage[] = {
    "usage:",
    "   vintrell [d:\\path\\]forums.db [CONdensed] [FORum=<list>]",
    "",
    "   CON    will produce a condensed list of forum names",
    "   FOR=   allows you to specify a group of forum names to list",
    "          there must be no spaces in the group of forum names",
    "",
    "examples:",
    "   vintrell forums.db",
    "      prints out all forums in full format",
    "",
    "   vintrell c:\\oz\\forums.db con",
    "      prints out all forums in condensed format",
    "",
    "   vintrell forums.db for=ibmcom,dbase,pascal",
    "      prints out listed forums in full format",
};

void WriteLine(Output& out, std::string_view line) {
  out.Write(line);
  out.EndLine();
}

// Reads the options into `state` and writes the forums line.
void TakeOptions(Output& out, ListerState& state, std::span<const std::string_view> parameters) {
  const ListerOptions options = ReadOptions(parameters);
  state.Condensed = options.condensed;
  state.Filtering = options.filtering;
  // Emptied first, so that a run without a filter has no list, whatever `state` held before.
  state.ForumList = LongText();
  if (!state.Filtering) {
    WriteLine(out, "forums     : all");
    return;
  }
  // Checked before the forums line is begun, so a refused list leaves no half-written line.
  // StopWithMessage ends the process, so only an accepted list is stored below.
  if (const std::string_view problem = ForumListProblem(options); !problem.empty()) {
    StopWithMessage(out, LongText(problem), kReportedFailureExitCode);
  }
  state.ForumList = LongText(options.forum_list);
  out.Write("forums     : ");
  WriteLine(out, state.ForumList.view());
}

// Standard output on the forum file itself would list into the file: said
// on standard error before the banner, so that not a byte reaches it.
bool ListsIntoItself(const ForumFileName& name) {
  bool same = IsAlsoTheOutput(name.host_name, "");
  if (!same && name.code != kNoError) {
    // A pattern: the file is the entry the probe finds.
    const std::optional<DirectoryEntry> entry = ProbeEntry(name.host_name);
    // Without an entry or an identity there is nothing to compare, and the name counts as not the
    // output.
    same = entry && entry->identity && IsAlsoTheOutput(*entry->identity, "");
  }
  if (!same) return false;
  WriteStandardErrorLine("vintrell: " + name.host_name + ": is also the output");
  return true;
}

}  // namespace

void RedirectOutput() {
  const int code = CheckStandardOutput();
  if (code != 0) RunTimeErrorStop(code);
}

void RestoreOutput(Output& out) { out.Finish(); }

ExitCode RunLister(Output& out, ListerState& state, const CommandLine& command_line) {
  RedirectOutput();
  const std::span<const std::string_view> parameters = command_line.texts;
  const UnixRequest request = ReadUnixRequest(parameters);
  // The Unix form of the answer: LF line ends, for scripts to read.
  if (request == UnixRequest::kVersion) {
    out.Write("vintrell " VINTRELL_VERSION "\n" VINTRELL_VERSION_NOTICE);
    out.Finish();
    return kListerSuccess;
  }
  // Having no parameters is taken as a request for help, so a file is looked for only when there
  // is a first parameter.
  const bool usage = parameters.empty() || request == UnixRequest::kHelp;
  ForumFileName name;
  if (!usage) {
    name = FindForumFile(command_line.host_names.front());
    // A name with an error code is not stopped here for that code: it is carried in `name` to
    // OpenForumFile, after the banner.
    if (ListsIntoItself(name)) return kReportedFailureExitCode;
  }
  out.EndLine();
  WriteLine(out, kBanner);
  out.EndLine();
  if (usage) {
    for (const std::string_view line : kUsage) WriteLine(out, line);
    out.Finish();
    return kListerSuccess;
  }
  // Comes before the steps below because they dereference state.Block, which is null until it is
  // made.
  NewForumBlock(state.Block, state.ForumFile);
  OpenForumFile(out, *state.Block, name);
  // Taken after the file is opened, so a bad forum list is reported only once the file has passed.
  TakeOptions(out, state, parameters);
  ReadForumBlock(out, *state.Block);
  ListForums(out, state);
  FreeForumBlock(state.Block);
  // Comes before the return, so that a failure to write the last buffered bytes cannot end as
  // success.
  RestoreOutput(out);
  return kListerSuccess;
}

}  // namespace vintrell
