/*
 * Splits a shown path into four parts and fills in the rest from one probe of the host name.
 * DescribeFile clears everything first, so a reused FileInfo keeps nothing, not even its read
 * position. FullFileName and AtEndOfFile then work from those fields without touching the disk.
 */
#include "fileinfo/file_info.h"

#include <optional>
#include <string_view>

#include "platform/host_files.h"
#include "text/date_time_text.h"

namespace vintrell {

void SplitPath(FileInfo& info, LongText path) {
  const std::string_view chars = path.view();
  const std::size_t last_separator = chars.find_last_of("/\\:");
  const std::size_t name_start = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const std::string_view directory = chars.substr(0, name_start);
  // Searching from name_start keeps a dot in a folder name out of it: in a.b/c.db the last
  // separator is at 3, so the name is c and the extension .db.
  const std::size_t dot = chars.find('.', name_start);
  const std::size_t name_end = dot == std::string_view::npos ? chars.size() : dot;
  info.Drive = Text<2>(directory.substr(0, 2));
  info.Dir = LongText(directory.substr(info.Drive.size()));
  info.Name = LongText(chars.substr(name_start, name_end - name_start));
  info.Ext = LongText(chars.substr(name_end));
}

void DescribeFile(FileInfo& info, LongText path, std::string_view host_name) {
  // host_name must not be a view of info.HostName, which this line replaces.
  info = FileInfo{};
  SplitPath(info, path);
  info.HostName = host_name;

  const std::optional<DirectoryEntry> entry = ProbeEntry(host_name);
  if (!entry) {
    info.Date = Text<10>("  /  /    ");
    info.Time = Text<8>("  :  :  ");
    return;
  }
  info.Exists = true;
  info.Size = entry->size;
  info.Attr = entry->attributes;
  info.Identity = entry->identity;
  info.Version = entry->version;
  info.Date = DateText(entry->modified);
  info.Time = CutText<8>(TimeText(entry->modified));
}

LongText FullFileName(const FileInfo& info) {
  LongText full = info.Drive;
  full.Append(info.Dir.view());
  full.Append(info.Name.view());
  full.Append(info.Ext.view());
  return full;
}

bool AtEndOfFile(const FileInfo& info) { return info.ReadPos >= info.Size; }

}  // namespace vintrell
