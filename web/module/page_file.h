// What the page's queries share: the forum file the page copied in, and
// the answer it reads back after each query.
#ifndef VINTRELL_WEB_MODULE_PAGE_FILE_H_
#define VINTRELL_WEB_MODULE_PAGE_FILE_H_

#include <span>
#include <string>

namespace vintrell_page {

std::span<const unsigned char> PageFile();
std::string& PageAnswer();

}  // namespace vintrell_page

#endif  // VINTRELL_WEB_MODULE_PAGE_FILE_H_
