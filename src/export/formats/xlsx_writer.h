// -f xlsx: the records as one sheet of a spreadsheet, through libxlsxwriter.
// The sheet is named as the table; its header row is bold, frozen and has
// an autofilter. Texts are text cells (never formulas, so 0123, 1/2 and
// =A1 stay as written), counts and codes numbers, flags booleans; each
// column is as wide as its longest text. A NUL, which the library's strings
// cannot hold, is U+2400 as in the SQL; other control bytes are the
// format's escapes, which readers turn back into the bytes.
#ifndef VINTRELL_EXPORT_FORMATS_XLSX_WRITER_H_
#define VINTRELL_EXPORT_FORMATS_XLSX_WRITER_H_

#include <memory>
#include <string>

#include "export/formats/export_writer.h"

namespace vintrell {

// A sheet's rows, the header's among them.
inline constexpr std::uint64_t kMaxSheetRows = 1048576;

// As OpenExportWriter, for -f xlsx: one sheet called `sheet`.
ExitCode OpenXlsxWriter(std::string sheet, const RecordStyle& style, OutputFile& output,
                        std::unique_ptr<ExportWriter>& writer);

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_XLSX_WRITER_H_
