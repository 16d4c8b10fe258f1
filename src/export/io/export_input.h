// One FILE of an export or a check, opened and read as the exporter reads
// every input (one reader, one rule for a file that changes):
// "-" is standard input; any other name is found as DOS finds it and shown
// made absolute. A regular file is read to the size it had when opened, no
// further, so that an export into the file it reads cannot feed on itself;
// a stream (a pipe, a FIFO, a device) is read to its end, waiting.
#ifndef VINTRELL_EXPORT_IO_EXPORT_INPUT_H_
#define VINTRELL_EXPORT_IO_EXPORT_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/io/exit_codes.h"
#include "forumfile/forum_reader.h"
#include "platform/host_files.h"

namespace vintrell {

class OutputFile;

// Opens FILE ("-" for standard input) unless it is also the output:
// `output`'s target, or standard output when `output` is null (the output
// rule, output_file.h), decided once its name is found and before it is
// opened. Returns the exit code of a failure, after saying why in the name
// of `output`'s program, else 0 with `path` set to the name messages show.
// `is_output`, when given, is set when it was refused as the output.
ExitCode OpenInputFile(const std::string& file, const OutputFile* output, FileHandle& handle,
                       std::string& path, bool* is_output = nullptr);

// The same output rule for each FILE before anything is opened or written,
// for a mode that writes before it opens each FILE (several FILEs, a
// report's frame). Returns 2 after saying so of the first, else 0; a FILE
// that cannot be found is left for its reader to say why.
ExitCode RefuseFilesThatAreOutput(std::span<const std::string> files, const OutputFile* output);

// Every failure is said and returns its exit code.
class ExportInput {
 public:
  // As OpenInputFile.
  ExitCode Open(const std::string& file, const OutputFile* output);
  // Whether Open refused it as the output.
  bool is_output() const { return is_output_; }

  const std::string& path() const { return path_; }
  // The size a regular file had when opened; none for a stream.
  std::optional<std::int64_t> described() const { return described_; }
  // Which file a regular file is; none for a stream.
  std::optional<FileIdentity> identity() const {
    return described_ ? std::optional(status_.identity) : std::nullopt;
  }

  // Reads the next block; sets `records` (0 at the end). A regular file
  // that ends short of its described size (the records of its last read
  // are still handed out first; a read that brings none is the failure),
  // or that changed in place, changed while being read.
  ExitCode ReadBlock(std::size_t& records);
  // The record in `slot` of the block read last; valid until the next read.
  ForumRecord Record(std::size_t slot) const { return SlotRecord(block_->slots, slot); }
  // The bytes read so far: at the end, the size of the whole input.
  std::int64_t size() const { return size_; }

 private:
  struct Block {  // on the heap: a block is more than some hosts' stacks hold
    RecordSlots slots;
  };

  ExitCode Fail(std::string_view reason);  // says it; returns 2

  FileHandle handle_;
  std::string path_;
  OpenFileStatus status_;
  std::optional<std::int64_t> described_;
  std::unique_ptr<Block> block_;
  std::int64_t size_ = 0;
  bool ended_ = false;
  bool cut_short_ = false;
  bool is_output_ = false;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_EXPORT_INPUT_H_
