// Forum files for the end-to-end tests, made by our own record builder.
#ifndef VINTRELL_TESTS_FORUM_FIXTURES_H_
#define VINTRELL_TESTS_FORUM_FIXTURES_H_

#include <string>
#include <vector>

#include "tests/record_builder.h"

namespace vintrell {

// `count` forums named "Forum 0", "Forum 1", ... with GO words G0, G1, ...
// and long texts, so that a listing fills its output buffer quickly.
inline std::string SomeForums(int count) {
  std::vector<RecordBytes> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(BuildRecord({{"ForumName", "Forum " + std::to_string(i)},
                                   {"GoWord", "G" + std::to_string(i)},
                                   {"Service", "CIS"},
                                   {"SavFile", std::string(70, 's')},
                                   {"ReadNew", std::string(50, 'r')},
                                   {"QuickScan", std::string(50, 'q')},
                                   {"ShortScans", std::string(50, 'h')},
                                   {"LongScans", std::string(50, 'l')},
                                   {"DefSections", std::string(54, 'd')}}));
  }
  return FileBytes(records);
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_FORUM_FIXTURES_H_
