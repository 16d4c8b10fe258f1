// Writes the fuzzers' seed corpus with our own record builder.
// Run: vintrell_make_fuzz_seeds fuzz/corpus
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forumfile/record_builder.h"

namespace {

void Seed(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(const vintrell::RecordBytes& record) {
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vintrell;
  if (argc != 2) return 2;
  const std::filesystem::path root = argv[1];
  const RecordBytes sample = BuildRecord({.ForumName = "Sample Users Forum",
                                          .GoWord = "samples",
                                          .Service = "ABC",
                                          .Path = "C:\\FR\\SMP\\LONGER",
                                          .SavFile = "C:\\FR\\SMP\\SAMPLE.SAV",
                                          .Method = 2,
                                          .UserName = "Sample User",
                                          .RemDupes = 1,
                                          .Pass1Active = 1,
                                          .PurgeBy = 4,
                                          .PurgeCount = 200,
                                          .NewHmn = "950704",
                                          .ResetHmn = 7});
  RecordBytes overlong = sample;
  for (const auto& description : record_layout::kFields) {
    const FieldPlace field = description.place;
    if (field.size > 1) SetByte(overlong, field.offset, 255);
  }

  Seed(root / "record_layouts", "zero", std::string(kRecordSize, '\0'));
  Seed(root / "record_layouts", "sample", Bytes(sample) + std::string("\x07\0\0\0\0\0\0\0", 8));
  Seed(root / "record_layouts", "overlong", Bytes(overlong));

  Seed(root / "message", "problem", std::string("\x05\0;problem opening x;# $", 25));
  Seed(root / "message", "size",
       std::string("\x00\0;invalid size;      700 bytes;   1.094 records", 49));
  Seed(root / "message", "markers", std::string("\xff\xff$#;#$;;", 10));

  Seed(root / "split_path", "dos", "c:\\oz\\forums.db");
  Seed(root / "split_path", "host", "/home/user/oz/forums.db.bak");
  Seed(root / "split_path", "bare", "forums");

  Seed(root / "options", "typical", std::string("forums.db\0con\0for=ibmcom,dbase", 30));
  Seed(root / "options", "both", std::string("x\0FORUM=a b\0for=b\0CONdensed", 27));

  Seed(root / "reader", "empty", "");
  Seed(root / "reader", "one", Bytes(sample));
  std::vector<RecordBytes> many(103, sample);
  many[1] = overlong;
  many[2] = BuildRecord({.GoWord = "abc"});
  Seed(root / "reader", "blocks", FileBytes(many));
  return 0;
}
