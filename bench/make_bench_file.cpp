// Writes a large, varied FORUMS.DB for the benchmarks: realistic field
// lengths, every flag and enumerated value, and long fields that hit the
// condensed columns' cuts and the cut marker. With --like, the records of
// a sound file over and over, each copy's GO word made its own, so that a
// file of the host's kind of records checks clean.
// Run: vintrell_make_bench_file OUTPUT RECORDS [SEED]
//      vintrell_make_bench_file OUTPUT RECORDS --like FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "forumfile/record_builder.h"

namespace {

std::string Word(std::mt19937& random, std::size_t min_length, std::size_t max_length) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ,.-";
  std::uniform_int_distribution<std::size_t> length(min_length, max_length);
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string word(length(random), ' ');
  for (char& c : word) c = kLetters[letter(random)];
  return word;
}

vintrell::RecordBytes VariedRecord(std::mt19937& random, unsigned long index) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 6);
  auto flag = [&] { return static_cast<std::uint8_t>(byte(random) < 128 ? 0 : byte(random)); };
  auto code = [&] { return static_cast<std::uint8_t>(small(random)); };
  return vintrell::BuildRecord({{"ForumName", Word(random, 5, 40)},
                                {"GoWord", Word(random, 3, 12)},
                                {"Service", Word(random, 3, index % 17 == 0 ? 4 : 3)},
                                {"Path", "C:\\OZ\\" + Word(random, 1, 30)},
                                {"SavFile", "C:\\OZ\\" + Word(random, 4, 40) + ".SAV"},
                                {"Method", code()},
                                {"UserName", Word(random, 8, 24)},
                                {"RemDupes", flag()},
                                {"Pass1Active", flag()},
                                {"ReaWaiPass1", flag()},
                                {"ReadNew", Word(random, 0, 50)},
                                {"QuickScan", Word(random, 0, 50)},
                                {"SendOnPass1", flag()},
                                {"UlOnPass1", flag()},
                                {"DlOnPass1", flag()},
                                {"PurgeBy", code()},
                                {"PurgeCount", static_cast<std::uint8_t>(byte(random))},
                                {"PermScript", Word(random, 0, 12)},
                                {"Announcements", Word(random, 0, 20)},
                                {"ShortScans", Word(random, 0, 50)},
                                {"LongScans", Word(random, 0, 50)},
                                {"GetNames", flag()},
                                {"TempScript", Word(random, 0, 12)},
                                {"DefSections", Word(random, 0, 54)},
                                {"Pass2Pending", flag()},
                                {"SetOptions", flag()},
                                {"UpdateLibs", flag()},
                                {"SavePrg", flag()},
                                {"NewHmn", Word(random, 0, 10)},
                                {"ResetHmn", code()},
                                {"ReaWaiPass2", flag()},
                                {"SaveOutBox", flag()}});
}

// The records of `path`, whole ones only; none when it cannot be read.
std::vector<vintrell::RecordBytes> ReadRecords(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<vintrell::RecordBytes> records(bytes.size() / vintrell::kRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    bytes.copy(reinterpret_cast<char*>(records[i].data()), vintrell::kRecordSize,
               i * vintrell::kRecordSize);
  }
  return records;
}

// Copy `index` of a model record: its GO word cut to leave room for the
// copy's number, which keeps every GO word of the file apart.
vintrell::RecordBytes CopyOf(const vintrell::RecordBytes& model, unsigned long index) {
  constexpr vintrell::FieldPlace kGoWord = vintrell::record_layout::FieldNamed("GoWord").place;
  const std::string go_word(vintrell::ForumRecord(model).GoWord());
  const std::string number = std::to_string(index);
  vintrell::RecordBytes copy = model;
  vintrell::SetText(copy, kGoWord, go_word.substr(0, kGoWord.size - 1 - number.size()) + number);
  return copy;
}

}  // namespace

int main(int argc, char** argv) {
  const bool like = argc == 5 && std::string(argv[3]) == "--like";
  if (argc < 3 || argc > 5 || (argc == 5 && !like)) {
    std::fprintf(stderr, "usage: vintrell_make_bench_file OUTPUT RECORDS [SEED | --like FILE]\n");
    return 2;
  }
  const unsigned long count = std::strtoul(argv[2], nullptr, 10);
  std::mt19937 random(argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1995);
  const std::vector<vintrell::RecordBytes> models =
      like ? ReadRecords(argv[4]) : std::vector<vintrell::RecordBytes>();
  if (like && models.empty()) {
    std::fprintf(stderr, "vintrell_make_bench_file: no records in %s\n", argv[4]);
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  std::string chunk;
  for (unsigned long i = 0; i < count; ++i) {
    const vintrell::RecordBytes record =
        like ? CopyOf(models[i % models.size()], i) : VariedRecord(random, i);
    chunk.append(reinterpret_cast<const char*>(record.data()), record.size());
    if (chunk.size() >= (1u << 20)) {
      file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "vintrell_make_bench_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
