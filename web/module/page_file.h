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

// The code pages in the order of the page's menu, which lists the exporter's.
vintrell::CodePage PageNumbered(int number);

// Every byte becomes one code point of the Basic Multilingual Plane, so the
// page can cut the decoded text by counting source bytes.
void AppendDecoded(std::string& to, vintrell::CodePage page, std::string_view bytes);

}  // namespace vintrell_page

#endif  // VINTRELL_WEB_MODULE_PAGE_FILE_H_
