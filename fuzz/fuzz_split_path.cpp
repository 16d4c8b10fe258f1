// The split of arbitrary paths into drive, directory, name and extension:
// joined again they must give back the path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fileinfo/file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vintrell;
  const LongText path(std::string_view(reinterpret_cast<const char*>(data), size));
  FileInfo info;
  SplitPath(info, path);
  if (!(FullFileName(info) == path)) std::abort();
  if (info.Name.view().find('.') != std::string_view::npos) std::abort();
  if (!info.Ext.empty() && info.Ext[0] != '.') std::abort();
  return 0;
}
