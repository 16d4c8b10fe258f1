// FileInfo describes one file on disk: its path in parts, whether an entry
// exists for it, its size, attribute byte, date and time of last change, and
// the read position its reader advances while loading it.
//
// On this host no part of a name is cut and no blank trimmed: with long names
// a cut or a trim names another file, so FullFileName always gives back the
// path that was described. Both "/" and "\" end the directory part.
#ifndef VINTRELL_FILEINFO_FILE_INFO_H_
#define VINTRELL_FILEINFO_FILE_INFO_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_files.h"
#include "text/text.h"

namespace vintrell {

struct FileInfo {
  Text<2> Drive;  // the directory part's first two characters ("c:" on DOS)
  LongText Dir;   // the rest of the directory part, with its last separator
  LongText Name;  // up to the first "." after the directory part
  LongText Ext;   // from that "." on
  std::int64_t Size = 0;
  Text<10> Date;  // MM/DD/YYYY, or "  /  /    " when nothing was found
  Text<8> Time;   // HH:MM:SS, or "  :  :  " when nothing was found
  std::uint8_t Attr = 0;
  bool Exists = false;
  std::int64_t ReadPos = 0;
  Text<64> Mask;  // part of the description, always empty: nothing fills or reads it
  // The name the host knows the file by: the path as typed, expanded and
  // resolved once. The parts above are what is shown, which may be folded.
  std::string HostName;
  // Which file the probe found, and which state of its bytes, for whoever
  // opens HostName later to check that it reads what was described. The
  // identity is unknown when the host could not tell without an open.
  std::optional<FileIdentity> Identity;
  FileVersion Version;
};

// Sets Drive, Dir, Name and Ext of `info` from `path`: the directory part
// runs to the last "/", "\" or ":", the name to the first "." after it, the
// extension from there to the end.
void SplitPath(FileInfo& info, LongText path);

// Fills every field of `info`: the parts from `path`, the rest from the
// probe of `host_name` (wildcards in its last component take part), which is
// kept as HostName. A name that finds nothing is no error: it leaves Exists
// false, Size and Attr 0 and the blank date and time. Mask is left empty, as
// the one caller has nothing to keep there.
void DescribeFile(FileInfo& info, LongText path, std::string_view host_name);

// The same, for a path that is its own host name.
inline void DescribeFile(FileInfo& info, LongText path) { DescribeFile(info, path, path.view()); }

// Returns Drive, Dir, Name and Ext joined: the described path.
LongText FullFileName(const FileInfo& info);

// True once ReadPos has reached Size.
bool AtEndOfFile(const FileInfo& info);

}  // namespace vintrell

#endif  // VINTRELL_FILEINFO_FILE_INFO_H_
