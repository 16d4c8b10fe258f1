#include "forumfile/forum_record.h"

#include <string>

#include <gtest/gtest.h>

#include "forumfile/record_builder.h"

namespace vintrell {
namespace {

TEST(ForumRecordTest, ReadsEveryFieldAtItsOffset) {
  ForumFields fields{.ForumName = "Sample Users Forum",
                     .GoWord = "samples",
                     .Service = "ABC",
                     .Path = "C:\\FR\\SMP",
                     .SavFile = "C:\\FR\\SMP\\SAMPLE.SAV",
                     .Method = 2,
                     .UserName = "Sample User",
                     .RemDupes = 1,
                     .Pass1Active = 3,
                     .ReaWaiPass1 = 4,
                     .ReadNew = "read new",
                     .QuickScan = "quick",
                     .SendOnPass1 = 5,
                     .UlOnPass1 = 6,
                     .DlOnPass1 = 7,
                     .PurgeBy = 8,
                     .PurgeCount = 9,
                     .PermScript = "PERM.SCR",
                     .Announcements = "ann",
                     .ShortScans = "short",
                     .LongScans = "long",
                     .GetNames = 10,
                     .TempScript = "TEMP.SCR",
                     .DefSections = "1,2,3",
                     .Pass2Pending = 11,
                     .SetOptions = 12,
                     .UpdateLibs = 13,
                     .SavePrg = 14,
                     .NewHmn = "hmn",
                     .ResetHmn = 15,
                     .ReaWaiPass2 = 16,
                     .SaveOutBox = 17};
  const RecordBytes bytes = BuildRecord(fields);
  const ForumRecord r(bytes);
  EXPECT_EQ(r.ForumName(), "Sample Users Forum");
  EXPECT_EQ(r.GoWord(), "samples");
  EXPECT_EQ(r.Service(), "ABC");
  EXPECT_EQ(r.Path(), "C:\\FR\\SMP");
  EXPECT_EQ(r.SavFile(), "C:\\FR\\SMP\\SAMPLE.SAV");
  EXPECT_EQ(r.UserName(), "Sample User");
  EXPECT_EQ(r.ReadNew(), "read new");
  EXPECT_EQ(r.QuickScan(), "quick");
  EXPECT_EQ(r.PermScript(), "PERM.SCR");
  EXPECT_EQ(r.Announcements(), "ann");
  EXPECT_EQ(r.ShortScans(), "short");
  EXPECT_EQ(r.LongScans(), "long");
  EXPECT_EQ(r.TempScript(), "TEMP.SCR");
  EXPECT_EQ(r.DefSections(), "1,2,3");
  EXPECT_EQ(r.NewHmn(), "hmn");
  const std::uint8_t bytes_read[] = {
      r.Method(),       r.RemDupes(),   r.Pass1Active(), r.ReaWaiPass1(), r.SendOnPass1(),
      r.UlOnPass1(),    r.DlOnPass1(),  r.PurgeBy(),     r.PurgeCount(),  r.GetNames(),
      r.Pass2Pending(), r.SetOptions(), r.UpdateLibs(),  r.SavePrg(),     r.ResetHmn(),
      r.ReaWaiPass2(),  r.SaveOutBox()};
  const std::uint8_t expected[] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (std::size_t i = 0; i < std::size(bytes_read); ++i) {
    EXPECT_EQ(bytes_read[i], expected[i]) << "byte field " << i;
  }
  // Spot checks of absolute offsets, independent of the layout constants.
  EXPECT_EQ(bytes[1], 18);
  EXPECT_EQ(bytes[229], 2);
  EXPECT_EQ(bytes[613], 17);
  EXPECT_EQ(bytes[598], 3);
}

TEST(ForumRecordTest, UninterpretedBytesAndBytesPastATextChangeNothing) {
  RecordBytes plain = BuildRecord({.ForumName = "abc", .GoWord = "go"});
  const std::string name = std::string(ForumRecord(plain).ForumName());
  RecordBytes noisy = plain;
  for (std::size_t offset : {0, 573, 596, 611, 612, 614, 639}) SetByte(noisy, offset, 0xAA);
  SetByte(noisy, 1 + 1 + 3, 'X');  // behind ForumName's last character
  EXPECT_EQ(ForumRecord(noisy).ForumName(), name);
  EXPECT_EQ(ForumRecord(noisy).GoWord(), "go");
}

TEST(ForumRecordTest, AnOverlongLengthRunsOnButStopsAtTheRecordEnd) {
  RecordBytes record = BuildRecord({.ForumName = "name", .GoWord = "go"});
  SetByte(record, record_layout::kForumName.offset, 45);  // room is 40
  const std::string_view name = ForumRecord(record).ForumName();
  ASSERT_EQ(name.size(), 45u);
  EXPECT_EQ(name.substr(40, 3), std::string_view("\x02go", 3));  // GoWord's bytes

  SetByte(record, record_layout::kNewHmn.offset, 255);  // 41 bytes left after it
  EXPECT_EQ(ForumRecord(record).NewHmn().size(), kRecordSize - 599);
  const std::string_view hmn = ForumRecord(record).NewHmn();
  EXPECT_EQ(hmn.data() + hmn.size(), reinterpret_cast<const char*>(record.data()) + 640);
}

}  // namespace
}  // namespace vintrell
