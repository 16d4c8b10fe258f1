// The module's entry: runs one of the two programs, whose own main functions
// are compiled in under other names. The page's worker starts a fresh module
// instance for every run, because the programs keep program-wide state and end
// through std::exit.
//
//   argv[1]  "vintrell" or "vintrell-export"
//   argv[2…] that program's parameters
//
// Standard output and standard error go to /tmp/stdout and /tmp/stderr in
// the in-memory file system, where the page's worker has put devices that
// hand what is written on as bytes, unchanged, while the run goes on. (This entry is the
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

// The page hands every parameter over as bytes, one character U+0000 to
// U+00FF per byte, which arrive here encoded as UTF-8; each is taken back to
// its byte in place, so that a forum list in the file's code page reaches
// the program as the lister's own command line would carry it.
void TakeBackBytes(char* parameter) {
  const char* in = parameter;
  char* out = parameter;
  while (*in != '\0') {
    const auto lead = static_cast<unsigned char>(*in);
    if (lead >= 0xC0 && in[1] != '\0') {
      *out++ = static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(in[1]) & 0x3F));
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (!SendTo(STDOUT_FILENO, "/tmp/stdout") || !SendTo(STDERR_FILENO, "/tmp/stderr"))
    return kCannotRun;
  if (argc < 2) return kCannotRun;
  for (int i = 2; i < argc; ++i) TakeBackBytes(argv[i]);
  const std::string_view program = argv[1];
  // The program sees itself as argv[0], as when started from a shell.
  if (program == "vintrell") return vintrell_lister_main(argc - 1, argv + 1);
  if (program == "vintrell-export") return vintrell_export_main(argc - 1, argv + 1);
  return kCannotRun;
}
