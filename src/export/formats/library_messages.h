// Keeps a C library's own lines off standard error while it works: a
// library that prints to the C stream stderr on failure (libxlsxwriter's
// "[ERROR]" lines) would otherwise show the user text in a form not the
// program's, beside the program's own message about the same failure. The
// program's messages are written to the descriptor, not through the
// stream, and are not affected.
#ifndef VINTRELL_EXPORT_FORMATS_LIBRARY_MESSAGES_H_
#define VINTRELL_EXPORT_FORMATS_LIBRARY_MESSAGES_H_

#include <cstdio>

namespace vintrell {

// While it lives, what is written to the stream stderr is dropped; it puts
// the stream back when it goes. One at a time.
class LibraryMessagesHeld {
 public:
  LibraryMessagesHeld();
  ~LibraryMessagesHeld();
  LibraryMessagesHeld(const LibraryMessagesHeld&) = delete;
  LibraryMessagesHeld& operator=(const LibraryMessagesHeld&) = delete;

  // False when the dropping stream could not be made (its one allocation
  // failed): then nothing is held.
  bool holding() const { return dropping_ != nullptr; }

 private:
  std::FILE* saved_;
  std::FILE* dropping_;
};

}  // namespace vintrell

#endif  // VINTRELL_EXPORT_FORMATS_LIBRARY_MESSAGES_H_
