// Writes the fuzzers' seed corpus with our own record builder, one folder
// a target; fuzz/run.sh makes it afresh for each run.
// Run: vintrell_make_fuzz_seeds FOLDER
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/awkward_records.h"
#include "tests/record_builder.h"

namespace {

// Creates the target's folder first, because an output stream opens a file but makes no
// directories. Binary mode keeps the bytes exact on hosts that translate line ends, and truncation
// lets a second run replace its own seeds.
void Seed(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
}

// All the bytes of a literal, NULs inside it included, without the last.
template <std::size_t N>
std::string Literal(const char (&bytes)[N]) {
  // The length is passed because a constructor given only the pointer would stop at the first NUL.
  // N counts the closing NUL too: "a\0b" has N 4 and gives 3 bytes.
  return std::string(bytes, N - 1);
}

std::string Bytes(const vintrell::RecordBytes& record) {
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vintrell;
  if (argc != 2) return 2;
  const std::filesystem::path root = argv[1];
  const RecordBytes sample = BuildRecord({{"ForumName", "Sample Users Forum"},
                                          {"GoWord", "samples"},
                                          {"Service", "ABC"},
                                          {"Path", "C:\\FR\\SMP\\LONGER"},
                                          {"SavFile", "C:\\FR\\SMP\\SAMPLE.SAV"},
                                          {"Method", 2},
                                          {"UserName", "Sample User"},
                                          {"RemDupes", 1},
                                          {"Pass1Active", 1},
                                          {"PurgeBy", 4},
                                          {"PurgeCount", 200},
                                          {"NewHmn", "950704"},
                                          {"ResetHmn", 7}});
  RecordBytes overlong = sample;
  for (const auto& description : record_layout::kFields) {
    const FieldPlace field = description.place;
    if (field.size > 1) SetByte(overlong, field.offset, 255);
  }

  Seed(root / "record_layouts", "zero", std::string(kRecordSize, '\0'));
  Seed(root / "record_layouts", "sample", Bytes(sample) + Literal("\x07\0\0\0\0\0\0\0"));
  Seed(root / "record_layouts", "overlong", Bytes(overlong));

  Seed(root / "message", "problem", Literal("\x05\0;problem opening x;# $"));
  Seed(root / "message", "size", Literal("\x00\0;invalid size;      700 bytes;   1.094 records"));
  Seed(root / "message", "markers", Literal("\xff\xff$#;#$;;"));

  Seed(root / "split_path", "dos", "c:\\oz\\forums.db");
  Seed(root / "split_path", "host", "/home/user/oz/forums.db.bak");
  Seed(root / "split_path", "bare", "forums");

  Seed(root / "options", "typical", Literal("forums.db\0con\0for=ibmcom,dbase"));
  Seed(root / "options", "both", Literal("x\0FORUM=a b\0for=b\0CONdensed"));

  Seed(root / "reader", "empty", "");
  Seed(root / "reader", "one", Bytes(sample));
  std::vector<RecordBytes> many(103, sample);
  many[1] = overlong;
  many[2] = BuildRecord({{"GoWord", "abc"}});
  Seed(root / "reader", "blocks", FileBytes(many));

  // The export's option bytes (format and flags, code page, delimiter,
  // columns) before its records.
  const std::string awkward_file = FileBytes(awkward::AwkwardRecords());
  Seed(root / "export", "jsonl", Literal("\x00\x00\x00\x00") + Bytes(sample) + awkward_file);
  Seed(root / "export", "json_raw", Literal("\x09\x04\x00\x00") + Bytes(overlong));
  Seed(root / "export", "csv_guard", Literal("\x06\x01\x01\x00") + awkward_file);
  Seed(root / "export", "sql_columns", Literal("\x1b\x02\x05\x11") + awkward_file + Bytes(sample));

  // The check's option byte (format, delimiter, CSV options) before the
  // file's bytes.
  Seed(root / "check", "text", Literal("\x00") + Bytes(sample) + awkward_file + Bytes(sample));
  Seed(root / "check", "csv_left_over", Literal("\x27") + Bytes(overlong) + "left");
  Seed(root / "check", "json", Literal("\x02") + awkward_file + Bytes(overlong));

  // The import's option bytes (code page and name style, delimiter and
  // line end) before its records.
  Seed(root / "import", "plain", Literal("\x00\x00") + Bytes(sample) + awkward_file);
  Seed(root / "import", "overlong", Literal("\x11\x1a") + Bytes(overlong));
  Seed(root / "import", "tabs", Literal("\x05\x02") + awkward_file + Bytes(sample));
  return 0;
}
