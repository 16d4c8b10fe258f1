// What every host's runner shares: the file helpers and the sequence of a
// blocked run, over the host's piped child (piped_child.h).
#include "tests/program_runner.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/piped_child.h"

namespace vintrell {
namespace {

// Reads the pipe until `out` holds `total` bytes, the pipe ends or the
// deadline passes.
void ReadPipeUntil(PipedChild& child, std::string& out, std::size_t total,
                   std::chrono::steady_clock::time_point deadline) {
  while (out.size() < total) {
    const PipeRead read = ReadPipe(child, out, total - out.size());
    if (read == PipeRead::kEnded) return;
    if (read == PipeRead::kEmpty) {
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

BlockedRun RunBlocked(const std::string& program, const std::vector<std::string>& arguments,
                      const std::function<void()>& meanwhile, const BlockedRunOptions& options) {
  BlockedRun run;
  std::string start_error;
  const PipedChildPtr child = StartPiped(program, arguments, options, start_error);
  if (child == nullptr) {
    run.err = "RunBlocked: cannot start the run: " + start_error;
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kBlockedRunLimit;
  // Its first pipe-full shows the program under way (past its first load);
  // once it has filled the pipe again it waits on it.
  ReadPipeUntil(*child, run.out, kBlockedPipeBytes, deadline);
  while (IsRunning(*child) && !PipeIsFull(*child) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.blocked = IsRunning(*child);
  meanwhile();
  if (options.end == ReaderEnd::kDrain) {
    ReadPipeUntil(*child, run.out, std::string::npos, deadline);
  }
  EndReading(*child, options.end);
  FinishPiped(*child, deadline, run);
  return run;
}

}  // namespace vintrell
