// The program-wide state of one run: the forum file's description, the
// record block and the options. The driver fills it; the listing loop reads
// it.
#ifndef VINTRELL_LISTER_LISTER_STATE_H_
#define VINTRELL_LISTER_LISTER_STATE_H_

#include <memory>

#include "fileinfo/file_info.h"
#include "forumfile/forum_block.h"
#include "text/text.h"

namespace vintrell {

struct ListerState {
  FileInfo ForumFile;
  // Null before NewForumBlock and after FreeForumBlock.
  std::unique_ptr<ForumBlock> Block;
  bool Condensed = false;
  bool Filtering = false;
  LongText ForumList;  // lower case, no blanks; empty unless Filtering
};

}  // namespace vintrell

#endif  // VINTRELL_LISTER_LISTER_STATE_H_
