// The module's entry: runs one of the two programs, whose own main functions
// are compiled in under other names. The page starts a fresh module instance
// for every run, because the programs keep program-wide state and end
// through std::exit.
//
//   argv[1]  "vintrell" or "vintrell-export"
//   argv[2…] that program's parameters
//
// Standard output and standard error go to /tmp/stdout and /tmp/stderr in
// the in-memory file system, so that the page can take them back as bytes,
// unchanged, once the run has ended, however it ended. (This entry is the
// page's host layer, as src/platform is the programs'.)
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

int vintrell_lister_main(int argc, char** argv);
int vintrell_export_main(int argc, char** argv);

namespace {

// As a shell reports a command it cannot run.
constexpr int kCannotRun = 127;

bool SendTo(int descriptor, const char* path) {
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return file >= 0 && ::dup2(file, descriptor) == descriptor && ::close(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SendTo(STDOUT_FILENO, "/tmp/stdout") || !SendTo(STDERR_FILENO, "/tmp/stderr")) return kCannotRun;
  if (argc < 2) return kCannotRun;
  const std::string_view program = argv[1];
  // The program sees itself as argv[0], as when started from a shell.
  if (program == "vintrell") return vintrell_lister_main(argc - 1, argv + 1);
  if (program == "vintrell-export") return vintrell_export_main(argc - 1, argv + 1);
  return kCannotRun;
}
