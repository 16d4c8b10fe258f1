// Times what one load of the lister costs the host: the open with its
// status (identity and version), the seek, the read of a block of records
// and the close, repeated over a file as a listing's loads run. Each round
// times the loads two ways, side by side under the same conditions: asking
// for the file's volume at every open, and taking it from the first open,
// as the lister does. Under wine the volume is what differs from native.
// Run: vintrell_bench_load_cost FILE [LOADS] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forumfile/forum_reader.h"
#include "platform/error_codes.h"
#include "platform/host_files.h"

namespace {

struct Block {
  vintrell::RecordSlots slots;
};

// Microseconds a load, over `loads` loads of `path`; false when the file
// cannot be opened or changes.
bool TimeLoads(const std::string& path, long loads, bool volume_once, Block& block, double& each) {
  vintrell::OpenFileStatus first;
  std::int64_t offset = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long load = 0; load < loads; ++load) {
    vintrell::FileHandle file;
    vintrell::OpenFileStatus status;
    const vintrell::FileIdentity* known = volume_once && load > 0 ? &first.identity : nullptr;
    if (vintrell::OpenForReading(path, file, vintrell::StreamWait::kNoWait, &status, known) !=
        vintrell::kNoError) {
      return false;
    }
    if (load == 0) first = status;
    if (status.identity != first.identity || status.version != first.version) return false;
    if (offset + static_cast<std::int64_t>(vintrell::BlockBytes) > status.size) offset = 0;
    (void)vintrell::SeekFile(file, offset);
    offset += static_cast<std::int64_t>(
        vintrell::ReadRecords(file, block.slots, vintrell::BlockBytes).bytes());
    (void)vintrell::CloseFile(file);
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  each = spent.count() / static_cast<double>(loads);
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vintrell_bench_load_cost FILE [LOADS] [ROUNDS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const long loads = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2000;
  const long rounds = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 5;
  const auto block = std::make_unique<Block>();
  std::vector<double> every, once;
  for (long round = 0; round < std::max(rounds, 1L); ++round) {
    double each = 0;
    if (!TimeLoads(path, loads, false, *block, each)) break;
    every.push_back(each);
    if (!TimeLoads(path, loads, true, *block, each)) break;
    once.push_back(each);
  }
  if (once.empty() || once.size() != every.size()) {
    std::fprintf(stderr, "%s cannot be opened, or changed\n", path.c_str());
    return 1;
  }
  std::printf(
      "%ld loads x %zu rounds, median us a load: volume at every open %.1f, "
      "volume once %.1f\n",
      loads, once.size(), Median(every), Median(once));
  return 0;
}
