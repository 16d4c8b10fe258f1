// What the page's queries share: the forum file the page copied in, and
// the answer it reads back after each query.
#ifndef VINTRELL_WEB_MODULE_PAGE_FILE_H_
#define VINTRELL_WEB_MODULE_PAGE_FILE_H_

#include <span>
#include <string>
#include <string_view>

#include "text/code_page.h"

namespace vintrell_page {

// The file's bytes in so far.
std::span<const unsigned char> PageFile();
std::string& PageAnswer();

// The code page numbered `number` in the exporter's list, as the page's
// menu lists them (vintrell_page_tables); cp437 for any other number.
vintrell::CodePage PageNumbered(int number);

// Every byte becomes one code point of the Basic Multilingual Plane, so the
// page can cut the decoded text by counting source bytes.
void AppendDecoded(std::string& to, vintrell::CodePage page, std::string_view bytes);

}  // namespace vintrell_page

#endif  // VINTRELL_WEB_MODULE_PAGE_FILE_H_
