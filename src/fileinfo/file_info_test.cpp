/*
 * Exercises DescribeFile on paths that need no file and on real entries in a temporary folder.
 * Splitting is checked on text alone, as the parts do not depend on what the probe finds. The
 * other tests look at the probed fields and at how ReadPos and Size decide the end of file.
 */
#include "fileinfo/file_info.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace vintrell {
namespace {

TEST(DescribeFileTest, SplitsThePathIntoParts) {
  struct Case {
    std::string_view path, drive, dir, name, ext;
  };
  const Case cases[] = {
      {"c:\\oz\\forums.db", "c:", "\\oz\\", "forums", ".db"},
      {"\\oz\\forums.db", "\\o", "z\\", "forums", ".db"},
      {"/nowhere/at/all/forums.db.bak", "/n", "owhere/at/all/", "forums", ".db.bak"},
      {"/nowhere/forums", "/n", "owhere/", "forums", ""},
      {"/nowhere/longfilename.extension", "/n", "owhere/", "longfilename", ".extension"},
      {"forums.db", "", "", "forums", ".db"},
      {"/nowhere/.hidden", "/n", "owhere/", "", ".hidden"},
      {"/nowhere/forums .db", "/n", "owhere/", "forums ", ".db"},  // blanks kept
  };
  for (const Case& c : cases) {
    FileInfo info;
    DescribeFile(info, LongText(c.path));
    EXPECT_EQ(info.Drive.view(), c.drive) << c.path;
    EXPECT_EQ(info.Dir.view(), c.dir) << c.path;
    EXPECT_EQ(info.Name.view(), c.name) << c.path;
    EXPECT_EQ(info.Ext.view(), c.ext) << c.path;
    EXPECT_EQ(FullFileName(info).view(), c.path) << "the path comes back whole";
  }
}

TEST(DescribeFileTest, AMissingFileHasTheBlankForms) {
  FileInfo info;
  // Values from an earlier use are planted so that the checks below prove a full reset, not just
  // untouched defaults.
  info.ReadPos = 99;
  info.Mask = Text<64>("left over");
  DescribeFile(info, LongText("/nowhere/forums.db"));
  EXPECT_FALSE(info.Exists);
  EXPECT_EQ(info.Size, 0);
  EXPECT_EQ(info.Attr, 0);
  EXPECT_EQ(info.Date.view(), "  /  /    ");
  EXPECT_EQ(info.Time.view(), "  :  :  ");
  EXPECT_EQ(info.ReadPos, 0);
  EXPECT_EQ(info.Mask.view(), "");
  EXPECT_TRUE(AtEndOfFile(info));
}

TEST(DescribeFileTest, FilesDirectoriesAndWildcards) {
  const TempDir dir;
  // The temporary stream closes at the end of the statement, so the 1280 bytes are written out
  // before the probe; the braces around the empty file do the same.
  std::ofstream(dir.path() + "/FORUMS.DB") << std::string(1280, 'x');
  { std::ofstream empty(dir.path() + "/EMPTY.DB"); }

  FileInfo info;
  // The probe uses the second name, in its stored case, while FullFileName gives back the first,
  // lower-cased one.
  DescribeFile(info, LongText(dir.path() + "/forums.db"), dir.path() + "/FORUMS.DB");
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(FullFileName(info).view(), dir.path() + "/forums.db");
  EXPECT_EQ(info.Size, 1280);
  EXPECT_EQ(info.Date.size(), 10u);
  EXPECT_EQ(info.Date[2], '/');
  EXPECT_EQ(info.Time[5], ':');
  EXPECT_FALSE(AtEndOfFile(info));
  // One byte short of 1280 is not yet the end; equality is.
  info.ReadPos = 1279;
  EXPECT_FALSE(AtEndOfFile(info));
  info.ReadPos = 1280;
  EXPECT_TRUE(AtEndOfFile(info));

  DescribeFile(info, LongText(dir.path()));
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.Size, 0);
  // Only this bit is compared, as a directory may carry other attributes as well.
  EXPECT_EQ(info.Attr & 0x10, 0x10);

  // "EMPTY.DB" sorts before "FORUMS.DB": the first match is taken, and the
  // name parts keep the pattern.
  DescribeFile(info, LongText(dir.path() + "/*.db"));
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.Size, 0);
  EXPECT_EQ(info.Name.view(), "*");
  EXPECT_TRUE(AtEndOfFile(info));
}

}  // namespace
}  // namespace vintrell
