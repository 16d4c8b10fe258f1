#include "export/io/export_messages.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/host_errors.h"

namespace vintrell {
namespace {

TEST(ExportMessagesTest, TheTableSpeaksFirstThenTheSystem) {
  // The table's rows, on every host, even where the system has words too.
  EXPECT_EQ(ExportErrorText(2), "File not found");
  EXPECT_EQ(ExportErrorText(5), "Access denied");
  EXPECT_EQ(ExportErrorText(101), "Disk write error");
  // A sharing violation: the system's text where it has one, never a bare
  // number.
  const std::string shared = ExportErrorText(32);
  if (HostErrorText(32).empty()) {
    EXPECT_EQ(shared, "Undefined error code  32");
  } else {
    EXPECT_EQ(shared, HostErrorText(32));
    EXPECT_EQ(shared.find("Undefined"), std::string::npos) << shared;
  }
}

}  // namespace
}  // namespace vintrell
