/*
 * Encodes one text value into room the caller has reserved, at kMaxCopyBytesPerChar bytes for each
 * byte of text, and returns the new end.
 */
#include "export/formats/postgres_copy.h"

#include "text/code_page.h"
#include "text/text.h"
#include "text/text_escapes.h"

namespace vintrell {

// A longer replacement would overrun that room.
static_assert(kSqlNul.size() <= kMaxCopyBytesPerChar);

char* PutCopyText(char* p, std::string_view text, CodePage page, bool& replaced_nul) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
        *p++ = '\\';
        *p++ = '\\';
        break;
      case '\t':
        *p++ = '\\';
        *p++ = 't';
        break;
      case '\n':
        *p++ = '\\';
        *p++ = 'n';
        break;
      case '\r':
        *p++ = '\\';
        *p++ = 'r';
        break;
      case 0:
        // Set but never cleared here, so one flag can serve many values; the caller starts it at
        // false.
        replaced_nul = true;
        p = CopyChars(p, kSqlNul);
        break;
      default:
        if (byte < 0x80) {
          *p++ = c;
        } else {
          p = CopyChars(p, Utf8Of(page, byte));
        }
    }
  }
  return p;
}

}  // namespace vintrell
