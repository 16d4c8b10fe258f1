/*
 * Digests records as 64-bit words and does the same for a file read back in blocks, so that two
 * RecordDigest values can be compared in place of the bytes.
 */
#include "import/read_back.h"

#include <cstring>
#include <memory>

#include "platform/error_codes.h"
#include "platform/host_files.h"

namespace vintrell {

void RecordDigest::Add(std::span<const unsigned char, kRecordSize> record) {
  // FNV-1a over 64-bit words: every byte moves the state, in its place.
  constexpr std::uint64_t kPrime = 0x100000001b3;
  for (std::size_t at = 0; at < kRecordSize; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, record.data() + at, sizeof word);
    state_ = (state_ ^ word) * kPrime;
    // The multiplication carries bits only upward; this brings high bits down, so they reach the
    // low ones too.
    state_ ^= state_ >> 29;
  }
  ++records_;
}

int DigestFile(const std::string& host_name, RecordDigest& digest, bool& left_over) {
  FileHandle file;
  if (const int code = OpenForReading(host_name, file); code != kNoError) return code;
  constexpr std::size_t kBlockRecords = 100;
  const auto block = std::make_unique<unsigned char[]>(kBlockRecords * kRecordSize);
  left_over = false;
  while (true) {
    std::size_t got = 0;
    const int code =
        ReadFile(file, reinterpret_cast<char*>(block.get()), kBlockRecords * kRecordSize, got);
    if (code != kNoError) return code;
    for (std::size_t at = 0; at + kRecordSize <= got; at += kRecordSize) {
      digest.Add(std::span<const unsigned char, kRecordSize>(block.get() + at, kRecordSize));
    }
    // Bytes after the last whole record are not digested, only flagged: a read of 650 bytes adds
    // one record and sets left_over.
    if (got % kRecordSize != 0) left_over = true;
    // A short block ends the file. A file of exactly 64000 bytes takes a second read, which gets
    // 0.
    if (got < kBlockRecords * kRecordSize) break;
  }
  return CloseFile(file);
}

}  // namespace vintrell
