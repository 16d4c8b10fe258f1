// A row made into a record. With Raw the row starts from those 640 bytes
// (the base), else from zeros. A field whose value is what the exporter
// writes for the base is left as the base has it, so an unedited row gives
// back its record byte for byte, however damaged; a value that differs is
// written over it. Record and Source are the export's, not the record's:
// they are passed over.
#ifndef VINTRELL_IMPORT_RECORD_ASSEMBLY_H_
#define VINTRELL_IMPORT_RECORD_ASSEMBLY_H_

#include <string>
#include <vector>

#include "forumfile/record_writing.h"
#include "import/import_row.h"
#include "text/code_page.h"

namespace vintrell {

// What is wrong with one value of a row.
struct ValueProblem {
  ColumnSlot slot;
  std::string what;
};

class RecordAssembly {
 public:
  explicit RecordAssembly(CodePage page) : page_(page) {}

  // Makes `record` from `row`; appends to `problems` every value that
  // cannot be stored (the record is then not to be used).
  void Build(const ImportRow& row, RecordBytes& record, std::vector<ValueProblem>& problems);

 private:
  bool ReadBase(const CellValue& raw, RecordBytes& base, std::vector<ValueProblem>& problems);
  void SetText(const ImportRow& row, ColumnId id, std::vector<ValueProblem>& problems);
  void SetEnumerated(const ImportRow& row, ColumnId id, bool has_base,
                     std::vector<ValueProblem>& problems);

  CodePage page_;
  RecordBytes base_{};
  RecordBytes* record_ = nullptr;
  std::string bytes_;
};

}  // namespace vintrell

#endif  // VINTRELL_IMPORT_RECORD_ASSEMBLY_H_
