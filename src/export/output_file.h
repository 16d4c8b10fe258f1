// -o FILE: the export goes to FILE instead of standard output, written
// beside it under a name of its own and put in its place only when whole
// (platform/output_files.h). Until then an existing FILE is untouched, and
// a failed export leaves nothing behind.
#ifndef VINTRELL_EXPORT_OUTPUT_FILE_H_
#define VINTRELL_EXPORT_OUTPUT_FILE_H_

#include <string>
#include <string_view>

#include "export/export_messages.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/output_files.h"

namespace vintrell {

class OutputFile {
 public:
  // `target` as typed; messages show it made absolute, after the name of
  // the program that says them.
  explicit OutputFile(std::string_view target, std::string_view program = kExporterName);

  // Refuses a target that is the input (exit code 2: the file the exporter
  // never writes would be replaced), a folder or anything but a regular
  // file (4). `input` is null when nothing is read. Returns the exit code,
  // 0 when the target will do; the message is said.
  int Check(FileHandle* input);

  // After Check: refuses `input` when it is the existing target (exit code
  // 2, said); returns 0 otherwise. For the inputs after the first.
  int RefuseInput(FileHandle& input);
  // The same for a FILE by name, opened without a word when it can be: one
  // that cannot be opened is no target, and its reader says why.
  int RefuseInputNamed(const std::string& file);

  // Whether the target exists (known after Check).
  bool exists() const { return exists_; }

  // Makes the file beside the target; returns 0, or 4 with the message
  // said.
  int Create();

  // The file being written and a sink into it. On its first failed write
  // the sink removes the file and says so; the failure stop then only ends
  // the program.
  FileBeside& file() { return file_; }
  Sink& sink() { return sink_; }

  // Puts the file in the target's place (nothing to do when the target was
  // written in place); returns 0, or 4 with the message said.
  int Commit();

  const std::string& target() const { return target_; }
  const std::string& shown() const { return shown_; }

 private:
  class FileSink : public Sink {
   public:
    explicit FileSink(OutputFile& owner) : owner_(owner) {}
    int Write(std::string_view bytes) override;
    void Abandon() override { owner_.file_.Discard(); }

   private:
    OutputFile& owner_;
  };

  std::string_view program_;
  std::string target_;
  std::string shown_;
  bool exists_ = false;
  FileIdentity identity_{};  // the existing target's
  FileBeside file_;
  FileSink sink_{*this};
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_OUTPUT_FILE_H_
