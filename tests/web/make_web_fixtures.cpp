// Writes the browser tests' forum files into a folder:
//   invalid-size.db  two records and 100 bytes more
//   eight-bit.db     8-bit texts in both code pages, a fit marker inside a
//                    text, length bytes that run past their fields' room,
//                    a forum without a GO word, and a GO word with an
//                    8-bit letter, control bytes in texts, and a Path
//                    whose length byte claims 255
//   health.db        a sound forum, then forums with what the health check
//                    finds: a flag of 2, a code outside its table, a length
//                    past its room, bytes no field reads, and a GO word an
//                    earlier forum has
//   line-break.db    a Path holding CR LF, and 8-bit texts that latin1
//                    reads as its C1 controls
// Run: vintrell_make_web_fixtures FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/record_builder.h"

namespace {

using vintrell::BuildRecord;
using vintrell::RecordBytes;
namespace layout = vintrell::record_layout;

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) std::fprintf(stderr, "vintrell_make_web_fixtures: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

std::string InvalidSize() {
  std::string bytes = vintrell::FileBytes({
      BuildRecord({{"ForumName", "First"}, {"GoWord", "FIRST"}, {"Service", "CIS"}}),
      BuildRecord({{"ForumName", "Second"}, {"GoWord", "SECOND"}, {"Service", "CIS"}}),
  });
  bytes.append(100, 'x');
  return bytes;
}

std::string EightBit() {
  // cp437: 0x82 e acute, 0x81 u diaeresis, 0x94 o diaeresis, 0xE1 sharp s,
  // 0xC9 0xCD 0xBB a box corner and line; latin1 reads the same bytes as
  // other letters.
  RecordBytes accented = BuildRecord({{"ForumName", "Caf\x82 M\x81nchen \xC9\xCD\xBB"},
                                      {"GoWord", "CAFE"},
                                      {"Service", "CIS"},
                                      {"Path", "C:\\F\x94RUM\\CAF\x82"},
                                      {"SavFile", "C:\\F\x94RUM\\CAF\x82.SAV"},
                                      {"Method", 2},
                                      {"UserName",
                                       "J\x94rg Stra\xE1"
                                       "e"},
                                      {"Pass1Active", 1},
                                      {"ReadNew", "all"},
                                      {"PurgeBy", 3},
                                      {"PurgeCount", 14},
                                      {"NewHmn", "951224"}});
  // The fit marker stored inside a text, as a cut value looks when copied.
  RecordBytes marker = BuildRecord({{"ForumName", "Marker \x10 inside"},
                                    {"GoWord", "Marker"},
                                    {"Service", "GEN"},
                                    {"Path", "D:\\MARK"},
                                    {"UserName", "Ana \xE9l\xE8ve"},
                                    {"ResetHmn", 7}});
  // ForumName claims 60 characters in its 40 bytes of room, so it reads on
  // through GoWord's length byte and characters; NewHmn claims 255 and
  // reads to the record's end.
  RecordBytes overlong = BuildRecord({{"ForumName", std::string(40, 'N')},
                                      {"GoWord", "OVERLONG"},
                                      {"Service", "CIS"},
                                      {"Path", "C:\\OZ\\LONG"},
                                      {"UserName", "Length Bytes"},
                                      {"NewHmn", "950101"}});
  vintrell::SetByte(overlong, layout::FieldNamed("ForumName").place.offset, 60);
  vintrell::SetByte(overlong, layout::FieldNamed("NewHmn").place.offset, 255);
  vintrell::SetByte(overlong, 620, 'Z');
  RecordBytes no_go_word = BuildRecord({{"ForumName", "No GO word"}, {"Service", "CIS"}});
  // cp437 and cp850: 0x90 is a capital E acute, which the lister's case
  // folding leaves as it is.
  RecordBytes eight_bit_go_word =
      BuildRecord({{"ForumName", "Caf\x90 capital"}, {"GoWord", "CAF\x90"}, {"Service", "CIS"}});
  // Control bytes, a line feed and a carriage return among them, which a DOS
  // screen shows as glyphs; and a Path whose length byte claims 255.
  RecordBytes control_bytes = BuildRecord({{"ForumName", "Line\nbreak\r end \x01\x03\x0E\x7F"},
                                           {"GoWord", "CTRL"},
                                           {"Service", "CIS"},
                                           {"UserName", "Tab\there"}});
  RecordBytes long_path = BuildRecord({{"ForumName", "Long path"},
                                       {"GoWord", "LONG"},
                                       {"Service", "CIS"},
                                       {"Path", "C:\\" + std::string(70, 'P')}});
  vintrell::SetByte(long_path, layout::FieldNamed("Path").place.offset, 255);
  return vintrell::FileBytes(
      {accented, marker, overlong, no_go_word, eight_bit_go_word, control_bytes, long_path});
}

std::string Health() {
  RecordBytes sound = BuildRecord({{"ForumName", "Sound"}, {"GoWord", "SOUND"}, {"Service", "CIS"}});
  RecordBytes flag_and_code = BuildRecord(
      {{"ForumName", "Flag and code"}, {"GoWord", "FLAGS"}, {"Service", "CIS"}, {"Pass1Active", 2}});
  vintrell::SetByte(flag_and_code, layout::FieldNamed("PurgeBy").place.offset, 9);
  // UserName fills its 24 bytes of room and claims 30 characters; a byte
  // in the run after SaveOutBox, which no field reads.
  RecordBytes run_on = BuildRecord({{"ForumName", "Runs on"},
                                    {"GoWord", "RUNON"},
                                    {"Service", "CIS"},
                                    {"UserName", "Run On Past The Room Edg"}});
  vintrell::SetByte(run_on, layout::FieldNamed("UserName").place.offset, 30);
  vintrell::SetByte(run_on, 630, 'Q');
  RecordBytes shared = BuildRecord({{"ForumName", "Shared"}, {"GoWord", "sound"}, {"Service", "CIS"}});
  return vintrell::FileBytes({sound, flag_and_code, run_on, shared});
}

std::string LineBreak() {
  RecordBytes crlf_path = BuildRecord({{"ForumName", "Two lines"},
                                       {"GoWord", "CRLF"},
                                       {"Service", "CIS"},
                                       {"Path", "C:\\ONE\r\nTWO"},
                                       {"UserName", "Sysop"}});
  // 0x80, 0x85, 0x9F: letters in cp437, C1 controls in latin1.
  RecordBytes c1 = BuildRecord({{"ForumName", "C1 \x80\x85\x9F end"},
                                {"GoWord", "CONTROL"},
                                {"Service", "CIS"},
                                {"UserName", "\x9Fuser"}});
  return vintrell::FileBytes({crlf_path, c1});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vintrell_make_web_fixtures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool written = WriteFile(folder + "/invalid-size.db", InvalidSize()) &&
                       WriteFile(folder + "/eight-bit.db", EightBit()) &&
                       WriteFile(folder + "/health.db", Health()) &&
                       WriteFile(folder + "/line-break.db", LineBreak());
  return written ? 0 : 1;
}
