// The Windows programs end to end, on what only Windows does: output to a
// named pipe its server disconnects, parameters from the wide command line
// in the OEM code page, wide names, names that differ only in case, long
// paths and the manifest that allows them, drive-relative names. What both
// hosts do alike (failed writes, a pipe closed early, a file changed between
// loads) is tested in failure_matrix_test.cpp on both. Built and run only
// for Windows (under wine in CI).
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_errors.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "tests/record_builder.h"
#include "tests/windows_process.h"
#include "version.h"

namespace vintrell {
namespace {

const std::string kProgram = VINTRELL_PROGRAM;
const std::string kExporter = VINTRELL_EXPORTER;
const std::string kImporter = VINTRELL_IMPORTER;

using WindowsEndToEnd = FolderTest;

// Closed by its reader, an anonymous pipe fails the write with error 232 or
// 109 (FailureMatrix.APipeClosedEarlyEndsQuietly); a named pipe that its
// server disconnects, and under wine a POSIX pipe whose reader is gone,
// with 233. Each ends the program as quietly.
TEST_F(WindowsEndToEnd, ANamedPipeDisconnectedByItsServerEndsQuietlyWith101) {
  const std::string path = Write("forums.db", SomeForums(3000));
  for (const std::string& program : {kProgram, kExporter}) {
    const BlockedRun run = RunBlocked(program, {path}, [] {}, {.end = ReaderEnd::kDisconnect});
    EXPECT_TRUE(run.blocked) << program;
    EXPECT_EQ(run.exit_code, 101) << program;
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.out.size(), kBlockedPipeBytes) << program;
  }
}

TEST_F(WindowsEndToEnd, TheForumListIsComparedInTheOemCodePage) {
  if (::GetOEMCP() != 437) GTEST_SKIP() << "the check is written for OEM code page 437";
  // "CAFÉ" as DOS stored it: 0x90 is É in code page 437, 0x82 é.
  const std::string path =
      Write("forums.db", FileBytes({BuildRecord({{"ForumName", "Cafe"}, {"GoWord", "CAF\x82"}}),
                                    BuildRecord({{"ForumName", "Plain"}, {"GoWord", "CAFE"}})}));
  const RunResult result = RunProgram(kProgram, {path, "con", "for=caf\xC3\xA9"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("forums     : caf\x82\r\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  1 Cafe "), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Plain"), std::string::npos) << result.out;
}

TEST_F(WindowsEndToEnd, ALetterTheOemCodePageLacksIsAQuestionMarkNeverALookAlike) {
  if (::GetOEMCP() != 437) GTEST_SKIP() << "the check is written for OEM code page 437";
  // Code page 437 has none of these: "\xC3\x93" is a capital O with an acute
  // accent, "\xC5\x8F" a small o with a breve, "\xEF\xBD\x83..." full-width
  // "con". A best fit would take each for its plain look-alike.
  const std::string accented = dir() + kSeparator + "F\xC3\x93RUMS.DB";
  std::ofstream(std::filesystem::u8path(accented), std::ios::binary) << SomeForums(2);
  Write("forums.db", FileBytes({BuildRecord({{"ForumName", "Plain Cafe"}, {"GoWord", "CAFO"}}),
                                BuildRecord({{"ForumName", "Other"}, {"GoWord", "OTHER"}}),
                                BuildRecord({{"ForumName", "Third"}, {"GoWord", "THIRD"}})}));
  const std::string plain = Lowered(dir()) + kSeparator + "forums.db";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> shown, not_shown;
  };
  const Case cases[] = {
      // The file opened is the one shown, never its look-alike.
      {{accented, "con"},
       {Lowered(dir()) + kSeparator + "f?rums.db, 2 records\r\n", "Forum 1"},
       {"forums.db", "Plain Cafe"}},
      {{plain, "\xEF\xBD\x83\xEF\xBD\x8F\xEF\xBD\x8E"},
       {"Full listing\r\n", "Plain Cafe"},
       {"Condensed listing"}},
      {{plain, "con", "for=caf\xC5\x8F"},
       {"forums     : caf?\r\n", "Condensed listing\r\n"},
       {"Plain Cafe"}},
  };
  for (const Case& c : cases) {
    const RunResult result = RunProgram(kProgram, c.arguments);
    EXPECT_EQ(result.exit_code, 0) << c.arguments[1] << "\n" << result.out;
    for (const std::string& text : c.shown) {
      EXPECT_NE(result.out.find(text), std::string::npos) << text << " in\n" << result.out;
    }
    for (const std::string& text : c.not_shown) {
      EXPECT_EQ(result.out.find(text), std::string::npos) << text << " in\n" << result.out;
    }
  }
}

TEST_F(WindowsEndToEnd, WideNamesOpenAndShowInTheOemCodePage) {
  // A folder named with a Greek omega, which no OEM code page of Europe has.
  const std::string folder = dir() + kSeparator + "\xCF\x89-Jos\xC3\xA9";
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder)));
  const std::string path = folder + kSeparator + "FORUMS.DB";
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << SomeForums(2);
  const RunResult listed = RunProgram(kProgram, {folder + kSeparator + "forums.db", "con"});
  EXPECT_EQ(listed.exit_code, 0) << listed.out;
  EXPECT_NE(listed.out.find("forums.db, 2 records\r\n"), std::string::npos) << listed.out;
  if (::GetOEMCP() == 437) {
    EXPECT_NE(listed.out.find("-jos\x82\\forums.db, 2 records"), std::string::npos) << listed.out;
  }
  // The exporter's paths are UTF-8, from the wide name.
  const RunResult info = RunProgram(kExporter, {"--info", path});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("\xCF\x89-Jos\xC3\xA9"), std::string::npos) << info.out;
  const RunResult missing = RunProgram(kExporter, {folder + kSeparator + "none.db"});
  EXPECT_EQ(missing.err, "vintrell-export: " + folder + kSeparator + "none.db: File not found\n");
}

// `count` forums named `stem` 0, `stem` 1, ...
std::string NamedForums(const std::string& stem, int count) {
  std::vector<RecordBytes> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(BuildRecord({{"ForumName", stem + " " + std::to_string(i)},
                                   {"GoWord", stem.substr(0, 1) + std::to_string(i)}}));
  }
  return FileBytes(records);
}

// Under wine, the host's own names: kernel32's wine_get_unix_file_name and
// wine_get_dos_file_name. Null on Windows itself.
using UnixNameOf = char* (*)(const wchar_t*);
using DosNameOf = wchar_t* (*)(const char*);
template <typename Function>
Function WineFunction(const char* name) {
  // Through void (*)(), the one cast between function types that says so.
  using AnyFunction = void (*)();
  return reinterpret_cast<Function>(
      reinterpret_cast<AnyFunction>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

// The host's name of the Windows path `path`, empty where there is none.
std::string HostNameOf(const std::string& path) {
  const auto unix_name = WineFunction<UnixNameOf>("wine_get_unix_file_name");
  if (unix_name == nullptr) return "";
  char* named = unix_name(WideOfUtf8(path).c_str());
  const std::string host_name = named == nullptr ? "" : named;
  ::HeapFree(::GetProcessHeap(), 0, named);
  return host_name;
}

// The Windows path of the host's name `host_name`, empty where there is none.
std::string WindowsNameOf(const std::string& host_name) {
  const auto dos_name = WineFunction<DosNameOf>("wine_get_dos_file_name");
  if (dos_name == nullptr) return "";
  wchar_t* named = dos_name(host_name.c_str());
  if (named == nullptr) return "";
  const std::wstring wide = named;
  ::HeapFree(::GetProcessHeap(), 0, named);
  std::string bytes(
      static_cast<std::size_t>(::WideCharToMultiByte(
          CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr)),
      '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
  return bytes;
}

// Under wine, runs the host's program `tool` (say "/bin/mv") with `arguments`
// (host names) and waits until `done` holds: wine starts a host program
// with no handle to wait on. The wait is bounded, so that a host program
// that never ran cannot hang the suite. False on Windows itself, or when
// `done` never held.
template <typename Done>
bool RunOnTheHost(const std::string& tool, const std::vector<std::string>& arguments, Done done) {
  const std::string program = WindowsNameOf(tool);
  if (program.empty()) return false;
  PROCESS_INFORMATION process{};
  std::string start_error;
  if (!StartProcess(program, CommandLineOf(tool, arguments), nullptr, nullptr, process,
                    start_error)) {
    return false;
  }
  if (process.hThread != nullptr) ::CloseHandle(process.hThread);
  if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
  for (int wait = 0; wait < 3000; ++wait) {
    if (done()) return true;
    ::Sleep(10);
  }
  return false;
}

// The names in `folder`, exactly as they stand.
std::vector<std::wstring> NamesIn(const std::string& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
    names.push_back(entry.path().filename().wstring());
  }
  return names;
}

bool Holds(const std::vector<std::wstring>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), WideOfUtf8(name)) != names.end();
}

// Under wine, renames the file `from` in `folder` to `to` with the host's
// own rename, which compares names exactly, so that it can stand beside a
// file whose name differs only in case, as in a case-sensitive folder.
// Windows's own calls fold case and would replace that file.
bool RenameOnTheHost(const std::string& folder, const std::string& from, const std::string& to) {
  // The folder's host name, not the file's: wine would find the twin for it.
  const std::string host_folder = HostNameOf(folder);
  return !host_folder.empty() &&
         RunOnTheHost("/bin/mv", {"--", host_folder + "/" + from, host_folder + "/" + to}, [&] {
           const std::vector<std::wstring> names = NamesIn(folder);
           return Holds(names, to) && !Holds(names, from);
         });
}

TEST_F(WindowsEndToEnd, NamesThatDifferOnlyInCaseListTheFileTheProbeCounted) {
  const std::string folder = dir() + kSeparator + "d2";
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder)));
  WriteWholeFile(folder + kSeparator + "FORUMS.DB", NamedForums("Upper", 3));
  WriteWholeFile(folder + kSeparator + "lower.tmp", NamedForums("Lower", 5));
  if (!RenameOnTheHost(folder, "lower.tmp", "forums.db")) {
    GTEST_SKIP() << "no host rename under these folders: no two names differ only in case";
  }
  const RunResult result =
      RunProgram(kProgram, {"d2\\Forums.db", "con"}, {.working_directory = dir()});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("\\d2\\forums.db, 3 records\r\n"), std::string::npos) << result.out;
  // All three rows, each of the file that was counted.
  for (const std::string row : {"  1 Upper 0 ", "  2 Upper 1 ", "  3 Upper 2 "}) {
    EXPECT_NE(result.out.find(row), std::string::npos) << row << " in\n" << result.out;
  }
  EXPECT_EQ(result.out.find("Lower"), std::string::npos) << result.out;
}

TEST_F(WindowsEndToEnd, AStreamOrADeviceIsRefusedAsAFolderIs) {
  // Under wine a folder can hold what Windows's own cannot: a FIFO, and the
  // host's devices are names too.
  const std::string fifo = dir() + kSeparator + "fifo.db";
  const std::string host_fifo = HostNameOf(dir()) + "/fifo.db";
  const auto made = [&] { return Holds(NamesIn(dir()), "fifo.db"); };
  if (!RunOnTheHost("/usr/bin/mkfifo", {host_fifo}, made)) {
    GTEST_SKIP() << "no host to make a FIFO with";
  }
  // Removed by the host too: wine opens a file to delete it, and an open of
  // a FIFO waits for a writer.
  struct RemovedByTheHost {
    std::string host_name;
    std::function<bool()> gone;
    ~RemovedByTheHost() { RunOnTheHost("/bin/rm", {"--", host_name}, gone); }
  } removed{host_fifo, [&] { return !made(); }};
  for (const std::string& path : {fifo, WindowsNameOf("/dev/null")}) {
    const RunResult result = RunProgram(kProgram, {path, "con"});
    EXPECT_EQ(result.exit_code, 1) << path << "\n" << result.out;
    const std::string shown = Lowered(path);
    ASSERT_NE(result.out.find(shown), std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(result.out.find(shown)),
              shown + ", 0 records\r\nforums     : all\r\n\r\nproblem opening " + shown +
                  "\r\nError #5 Access denied\r\n")
        << path;
  }
}

TEST_F(WindowsEndToEnd, BothProgramsDeclareThemselvesAwareOfLongPaths) {
  // Without it Windows stops every name at 260 characters, whatever the
  // system's own setting; the exporter has no shorter limit of its own.
  for (const std::string& program : {kProgram, kExporter}) {
    const HMODULE image =
        ::LoadLibraryExW(WideOfUtf8(program).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr) << program;
    // The manifest the loader reads at process creation: resource 1.
    const HRSRC resource = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    std::string manifest;
    if (resource != nullptr) {
      const HGLOBAL loaded = ::LoadResource(image, resource);
      const char* bytes = static_cast<const char*>(::LockResource(loaded));
      if (bytes != nullptr) manifest.assign(bytes, ::SizeofResource(image, resource));
    }
    ::FreeLibrary(image);
    EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
        << program << ":\n"
        << manifest;
    EXPECT_NE(manifest.find("xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
              std::string::npos)
        << program << ":\n"
        << manifest;
  }
}

// The version resource Explorer's properties and installers read.
TEST_F(WindowsEndToEnd, BothProgramsCarryTheirVersionResource) {
  for (const std::string& program : {kProgram, kExporter}) {
    const std::wstring wide = WideOfUtf8(program);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    ASSERT_GT(size, 0u) << program;
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) << program;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    ASSERT_TRUE(
        ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, VINTRELL_VERSION) << program;
    const auto text = [&](const wchar_t* name) {
      wchar_t* value = nullptr;
      UINT length = 0;
      const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
      if (!::VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
          value == nullptr) {
        return std::wstring();
      }
      return std::wstring(value);
    };
    const std::string name = program.substr(program.find_last_of("\\/") + 1);
    EXPECT_EQ(text(L"FileVersion"), WideOfUtf8(VINTRELL_VERSION)) << program;
    EXPECT_EQ(text(L"ProductVersion"), WideOfUtf8(VINTRELL_VERSION)) << program;
    EXPECT_EQ(text(L"ProductName"), L"Vintrell") << program;
    EXPECT_EQ(text(L"OriginalFilename"), WideOfUtf8(name)) << program;
    EXPECT_NE(text(L"FileDescription"), L"") << program;
    EXPECT_NE(text(L"LegalCopyright").find(L"the Vintrell authors"), std::wstring::npos) << program;
  }
}

TEST_F(WindowsEndToEnd, APathOf300CharactersIsExportedAndTheListerSaysItIsTooLong) {
  // Three folders of 90 characters each under the test's own folder.
  std::string folder = dir();
  for (const char letter : {'a', 'b', 'c'}) {
    folder += kSeparator + std::string(90, letter);
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder))) << folder;
  }
  const std::string path = folder + kSeparator + "forums.db";
  ASSERT_GT(path.size(), 300u);
  { std::ofstream(std::filesystem::u8path(path), std::ios::binary) << NamedForums("Deep", 3); }
  const RunResult info = RunProgram(kExporter, {"--info", path});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("\"Size\":1920,\"RecordSize\":640,\"Records\":3,"), std::string::npos)
      << info.out;
  const RunResult csv = RunProgram(kExporter, {"-f", "csv", "--columns", "ForumName", path});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out, "ForumName\r\nDeep 0\r\nDeep 1\r\nDeep 2\r\n");
  // The lister's texts hold 255 characters: a cut path would name another
  // file, so it stops before anything is counted.
  const RunResult listed = RunProgram(kProgram, {path, "con"});
  EXPECT_EQ(listed.exit_code, 1) << listed.out;
  EXPECT_NE(listed.out.find("\r\npath too long\r\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("records"), std::string::npos) << listed.out;
}

TEST_F(WindowsEndToEnd, TheExporterReadsStandardInputInBinary) {
  // Bytes a text-mode read would change: CR LF pairs, a lone LF and ^Z.
  RecordBytes record = BuildRecord({{"ForumName", "Bytes"}, {"GoWord", "B"}});
  record[40] = '\r';
  record[41] = '\n';
  record[42] = '\n';
  record[43] = '\x1a';
  const std::string path = Write("forums.db", FileBytes({record, record, record}));
  const RunResult info = RunProgram(kExporter, {"--info", "-"}, {.stdin_path = path});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.out,
            "{\"Path\":\"-\",\"Size\":1920,\"RecordSize\":640,\"Records\":3,\"LeftOver\":0}\n");
}

// Windows opens AUX, COM1 and the other reserved names as devices in every
// folder, whatever their extension: a read of one waits on a serial port
// for ever, one of NUL reads nothing and would export no forums with exit 0.
TEST_F(WindowsEndToEnd, AReservedDeviceNameIsRefusedAsADeviceNeverRead) {
  const std::string named_folder = dir() + kSeparator + "aux.db";
  for (const std::string& file :
       {std::string("aux.db"), std::string("COM1.db"), std::string("nul"), std::string("Lpt1"),
        std::string("aux .db"), std::string("con"), named_folder}) {
    const RunResult result = RunProgram(kExporter, {"--info", file}, {.working_directory = dir()});
    EXPECT_EQ(result.exit_code, 2) << file << "\n" << result.out;
    EXPECT_EQ(result.out, "") << file;
    EXPECT_NE(result.err.find(": is a device (a name reserved in every folder), not a file\n"),
              std::string::npos)
        << file << ": " << result.err;
  }
  // An export and --check refuse it as --info does.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"aux.db"}, std::vector<std::string>{"--check", "com2"}}) {
    const RunResult result = RunProgram(kExporter, arguments, {.working_directory = dir()});
    EXPECT_EQ(result.exit_code, 2) << arguments.back() << "\n" << result.err;
    EXPECT_EQ(result.out, "") << arguments.back();
  }
  // The importer says it in its own name, as of any input it refuses.
  const RunResult imported =
      RunProgram(kImporter, {"-o", "forums.db", "aux.jsonl"}, {.working_directory = dir()});
  EXPECT_EQ(imported.exit_code, 2) << imported.err;
  EXPECT_EQ(imported.err.rfind("vintrell-import: ", 0), 0) << imported.err;
  EXPECT_NE(imported.err.find(": is a device (a name reserved in every folder), not a file\n"),
            std::string::npos)
      << imported.err;
}

TEST_F(WindowsEndToEnd, AFileHeldWithoutSharingIsSaidInTheSystemsWords) {
  const std::string path = Write("forums.db", SomeForums(2));
  // Held open by this process, shared with no one: error 32, which the
  // DOS table has no row for.
  const HANDLE held = ::CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult result = RunProgram(kExporter, {"--info", path});
  ::CloseHandle(held);
  EXPECT_EQ(result.exit_code, 2) << result.err;
  const std::string reason = HostErrorText(32);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(result.err, "vintrell-export: " + path + ": " + reason + "\n");
}

// "/?" asks a Windows program for its usage, as --help does.
TEST_F(WindowsEndToEnd, SlashQuestionMarkIsTheUsageTextOfBothPrograms) {
  for (const std::string& program : {kProgram, kExporter}) {
    const RunResult help = RunProgram(program, {"--help"});
    const RunResult asked = RunProgram(program, {"/?"});
    EXPECT_EQ(asked.exit_code, 0) << program << "\n" << asked.out << asked.err;
    EXPECT_EQ(asked.out, help.out) << program;
    EXPECT_EQ(asked.err, "") << program;
  }
  // Beside other options the exporter's "/?" is still the usage, as -h is.
  const RunResult exporter = RunProgram(kExporter, {"-f", "csv", "/?"});
  EXPECT_EQ(exporter.exit_code, 0) << exporter.err;
  EXPECT_EQ(exporter.out, RunProgram(kExporter, {"--help"}).out);
}

// No Windows shell expands "*.db": the exporter does, in order of names,
// each file its own Source; the lister keeps the DOS program's way.
TEST_F(WindowsEndToEnd, TheExporterExpandsAPatternTheListerKeepsTheDosWay) {
  WriteWholeFile(dir() + kSeparator + "b.db", NamedForums("Bee", 1));
  WriteWholeFile(dir() + kSeparator + "a.db", NamedForums("Ant", 2));
  WriteWholeFile(dir() + kSeparator + "c.txt", NamedForums("Cat", 1));
  const RunResult csv =
      RunProgram(kExporter, {"-f", "csv", "--columns", "Source,ForumName", "*.db"},
                 {.working_directory = dir()});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out, "Source,ForumName\r\na.db,Ant 0\r\na.db,Ant 1\r\nb.db,Bee 0\r\n");
  const RunResult none = RunProgram(kExporter, {"*.zz"}, {.working_directory = dir()});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("*.zz: File not found\n"), std::string::npos) << none.err;
  // The DOS program counted the first match and then could not open the
  // pattern itself; so does the lister, the pattern shown as typed.
  const RunResult listed = RunProgram(kProgram, {"?.db", "con"}, {.working_directory = dir()});
  EXPECT_EQ(listed.exit_code, 1) << listed.out;
  const std::string shown = Lowered(dir()) + kSeparator + "?.db";
  EXPECT_NE(listed.out.find(shown + ", "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("problem opening " + shown + "\r\nError #2 File not found\r\n"),
            std::string::npos)
      << listed.out;
}

TEST_F(WindowsEndToEnd, DriveLettersAndUncNamesExpand) {
  const std::string path = Write("forums.db", SomeForums(1));
  // The same file by a drive-relative name: the drive's root, then the rest.
  const std::string rooted = path.substr(2);  // "\users\...\forums.db"
  const RunResult result = RunProgram(kProgram, {rooted, "con"}, {.working_directory = dir()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find(Lowered(path) + ", 1 records\r\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace vintrell
