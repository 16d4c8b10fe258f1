// What the page's queries share: the forum file the page copied in, and
// the answer it reads back after each query.
#ifndef VINTRELL_WEB_MODULE_PAGE_FILE_H_
#define VINTRELL_WEB_MODULE_PAGE_FILE_H_

#include <span>
#include <string>

#include "text/code_page.h"

namespace vintrell_page {

// The code pages in the order of the page's menu, which lists the exporter's.
vintrell::CodePage PageNumbered(int number);

std::span<const unsigned char> PageFile();
std::string& PageAnswer();

}  // namespace vintrell_page

#endif  // VINTRELL_WEB_MODULE_PAGE_FILE_H_
