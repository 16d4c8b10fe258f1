// vintrell-export with a terminal on standard input: "-" there is a usage
// error, said at once, instead of a wait for records nobody will type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/folder_test.h"
#include "tests/record_builder.h"

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;

// Runs the exporter with a pseudo-terminal on standard input (Python's pty
// module makes it); the exporter's exit code comes first on standard
// output, then what it wrote. A run still waiting after a minute is
// killed, and the script fails.
RunResult RunOnATerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {
      "python3", "-c",
      "import pty, subprocess, sys\n"
      "master, terminal = pty.openpty()\n"
      "run = subprocess.run(sys.argv[1:], stdin=terminal, capture_output=True, timeout=60)\n"
      "sys.stdout.buffer.write(b'%d\\n' % run.returncode + run.stdout)\n"
      "sys.stderr.buffer.write(run.stderr)\n",
      kExporter};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram("/usr/bin/env", command);
}

using TerminalInput = FolderTest;

TEST_F(TerminalInput, IsAUsageErrorWhereStandardInputIsRead) {
  SKIP_UNLESS_POSIX("a pseudo-terminal made by the host's Python");
  const std::string forums =
      Write("forums.db", FileBytes({BuildRecord({{"ForumName", "A"}, {"GoWord", "a"}})}));
  const std::string refused =
      "vintrell-export: standard input is a terminal; give FILE or a pipe\n"
      "vintrell-export: try 'vintrell-export --help'\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string exit_code;  // as the script writes it
    std::string err;
  };
  const Case cases[] = {
      {{"-"}, "1", refused},
      {{"-f", "csv", forums, "-"}, "1", refused},  // before the first FILE is read
      {{"--check", "-"}, "1", refused},
      {{"--info", "-"}, "1", refused},
      {{"--", "-"}, "1", refused},
      {{forums}, "0", ""},  // the terminal is not read
      {{"--fields"}, "0", ""},
  };
  for (const Case& c : cases) {
    const RunResult run = RunOnATerminal(c.arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(run.exit_code, 0) << shown << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.exit_code) << shown << run.err;
    EXPECT_EQ(run.err, c.err) << shown;
    if (c.exit_code == "1") {
      EXPECT_EQ(run.out, "1\n") << shown;
    }
  }
}

}  // namespace
}  // namespace vintrell
