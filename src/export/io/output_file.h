// -o FILE: the export goes to FILE instead of standard output, written
// beside it under a name of its own and put in its place only when whole
// (platform/output_files.h). Until then an existing FILE is untouched, and
// a failed export leaves nothing behind. FILE is reached as `>` reaches it:
// through links to the file they lead to.
#ifndef VINTRELL_EXPORT_IO_OUTPUT_FILE_H_
#define VINTRELL_EXPORT_IO_OUTPUT_FILE_H_

#include <string>
#include <string_view>

#include "export/io/exit_codes.h"
#include "export/io/export_messages.h"
#include "platform/host_files.h"
#include "platform/output.h"
#include "platform/output_files.h"

namespace vintrell {

// Every failure is said in the name of `program`, with FILE made absolute,
// and returns exit code 4. As a sink, its first failed write removes the
// file and says so; the Output's failure stop then only ends the program.
class OutputFile : public Sink {
 public:
  explicit OutputFile(std::string_view target, std::string_view program = kExporterName);

  // Refuses a folder, anything but a regular file (a socket, a device, a
  // pipe, directly or through links) and, on Windows, a read-only file.
  ExitCode Check();
  // Whether the target exists (known after Check).
  bool exists() const { return exists_; }
  // Makes the file beside the target.
  ExitCode Create();
  // Puts the file in the target's place (nothing to do when the target was
  // written in place).
  ExitCode Commit();
  // Says why the target cannot be written, the DOS code `code`.
  ExitCode Refuse(int code);

  FileBeside& file() { return file_; }
  Sink& sink() { return *this; }
  int Write(std::string_view bytes) override;
  void Abandon() override { file_.Discard(); }

  // The name as typed, made ready to open.
  const std::string& target() const { return target_; }
  // The file written: the target, or the file its links lead to (after
  // Check).
  const std::string& written() const { return written_; }
  const std::string& shown() const { return shown_; }
  std::string_view program() const { return program_; }

 private:
  ExitCode Fail(std::string_view reason);  // says it; returns 4

  std::string_view program_;
  std::string target_;
  std::string written_;
  std::string shown_;
  bool exists_ = false;
  FileBeside file_;
};

// Without -o (`output` null) nothing; else Check, then Create unless a
// library makes (or opens) the file itself. Returns the exit code.
ExitCode PrepareOutput(OutputFile* output, bool library_makes_it = false);

// The output rule of every mode: refuses the input `input` ("-" for
// standard input, else FILE's host name as found) when reading it would
// read the output, that is `output`'s target, or standard output when
// `output` is null. By name and status only: nothing is opened. Returns 2
// after saying so, else 0.
ExitCode RefuseInputThatIsOutput(std::string_view input, const OutputFile* output);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_IO_OUTPUT_FILE_H_
