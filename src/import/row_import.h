// The rows of one import's input made records: read in its format, each
// built by RecordAssembly and written to the output in order, every
// problem said as "FILE: row N (Record R): FIELD: what".
#ifndef VINTRELL_IMPORT_ROW_IMPORT_H_
#define VINTRELL_IMPORT_ROW_IMPORT_H_

#include <string_view>

#include "export/io/exit_codes.h"
#include "import/import_options.h"
#include "import/read_back.h"
#include "platform/host_files.h"
#include "platform/output.h"

namespace vintrell {

// Says "vintrell-import: PATH: reason" on standard error.
void SayImportProblem(std::string_view path, std::string_view reason);

// Reads the whole input (`input`, or for sqlite the FILE of `options`),
// shown as `path`, into `out`, each record also into `digest`. Returns 0,
// or the exit code after saying why: 1 unknown columns, 2 the input cannot
// be read, 3 a row or a value cannot be used (then nothing more is written).
ExitCode ImportRows(const ImportOptions& options, FileHandle& input, std::string_view path,
                    Output& out, RecordDigest& digest);

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_ROW_IMPORT_H_
