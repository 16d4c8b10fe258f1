// Writes the example FORUMS.DB the project ships: a handful of made-up
// forums with realistic fields, one of them with a path too long for its
// condensed column. Run: vintrell_make_example examples/forums.db
#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/record_builder.h"

// Builds five forum records in memory, joins them into one string of file bytes with FileBytes,
// and writes that string to the path given as the only argument. Nothing is read from outside, so
// each run hands the same field values to BuildRecord. The exit code is 2 for a wrong call, 1 when
// the file could not be written and 0 otherwise.
int main(int argc, char** argv) {
  using vintrell::BuildRecord;
  // argv[0] is the program itself, so one OUTPUT argument makes argc 2. The check comes before the
  // file is opened, so a wrong call touches no file.
  if (argc != 2) {
    std::fprintf(stderr, "usage: vintrell_make_example OUTPUT\n");
    return 2;
  }
  // A record names just the fields it needs and leaves the others to BuildRecord. The values are
  // spread on purpose-built cases: PurgeBy takes 3, 2, 4 and 1 in the first four records,
  // PurgeCount reaches 255, the top of one byte, and the third Path is 32 characters long.
  const std::vector<vintrell::RecordBytes> forums = {
      BuildRecord({{"ForumName", "IBM Communications Forum"},
                   {"GoWord", "IBMCOM"},
                   {"Service", "CIS"},
                   {"Path", "C:\\OZ\\IBMCOM"},
                   {"SavFile", "C:\\OZ\\IBMCOM\\IBMCOM.SAV"},
                   {"Method", 1},
                   {"UserName", "Harriet Quill"},
                   {"RemDupes", 1},
                   {"Pass1Active", 1},
                   {"ReaWaiPass1", 1},
                   {"ReadNew", "1,2,5,9"},
                   {"QuickScan", "1-12"},
                   {"SendOnPass1", 1},
                   {"DlOnPass1", 1},
                   {"PurgeBy", 3},
                   {"PurgeCount", 30},
                   {"PermScript", "IBMCOM.SCR"},
                   {"Announcements", "ANNOUNCE.TXT"},
                   {"ShortScans", "2,3"},
                   {"LongScans", "1"},
                   {"GetNames", 1},
                   {"DefSections", "1,2,3,4,5,6,7,8,9,10,11,12"},
                   {"SavePrg", 1},
                   {"NewHmn", "950704"},
                   {"ResetHmn", 2},
                   {"SaveOutBox", 1}}),
      BuildRecord({{"ForumName", "dBASE Forum"},
                   {"GoWord", "DBASE"},
                   {"Service", "CIS"},
                   {"Path", "C:\\OZ\\DB"},
                   {"SavFile", "C:\\OZ\\DB\\DBASE.SAV"},
                   {"Method", 2},
                   {"UserName", "Harriet Quill"},
                   {"Pass1Active", 1},
                   {"ReadNew", "all"},
                   {"QuickScan", "all"},
                   {"UlOnPass1", 1},
                   {"PurgeBy", 2},
                   {"PurgeCount", 5},
                   {"ShortScans", "all"},
                   {"TempScript", "TEMP.SCR"},
                   {"DefSections", "1"},
                   {"Pass2Pending", 1},
                   {"UpdateLibs", 1}}),
      BuildRecord({{"ForumName", "Pascal Programmers Forum"},
                   {"GoWord", "PASCAL"},
                   {"Service", "CIS"},
                   {"Path", "D:\\ARCHIVE\\FORUMS\\PASCAL\\CURRENT"},
                   {"SavFile", "D:\\ARCHIVE\\FORUMS\\PASCAL\\CURRENT\\PASCAL.SAV"},
                   {"UserName", "Theodora Winterbottom"},
                   {"RemDupes", 1},
                   {"PurgeBy", 4},
                   {"PermScript", "PASCAL.SCR"},
                   {"LongScans", "3,4"},
                   {"SetOptions", 1},
                   {"ResetHmn", 1},
                   {"ReaWaiPass2", 1}}),
      BuildRecord({{"ForumName", "Amateur Astronomy and Telescope Makers"},
                   {"GoWord", "ASTROFORUM"},
                   {"Service", "GEN"},
                   {"Path", "C:\\OZ\\AST"},
                   {"SavFile", "C:\\OZ\\AST\\ASTRO.SAV"},
                   {"UserName", "Harriet Quill"},
                   {"Pass1Active", 1},
                   {"QuickScan", "1,4,7"},
                   {"PurgeBy", 1},
                   {"PurgeCount", 255},
                   {"GetNames", 1}}),
      BuildRecord({{"ForumName", "Modem Help"},
                   {"GoWord", "MODEMS"},
                   {"Service", "CIS"},
                   {"Path", "C:\\OZ\\MDM"},
                   {"UserName", "Harriet Quill"},
                   {"Pass1Active", 1},
                   {"ReadNew", "1"},
                   {"NewHmn", "950611"}}),
  };
  // Binary mode keeps a 0x0A byte in a record from becoming CR LF on Windows, which would shift
  // the fields after it. An existing file is emptied here.
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  const std::string bytes = vintrell::FileBytes(forums);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // One test covers opening, writing and closing, because a stream's error state stays set. It
  // must follow close(), which writes out what is still buffered; a full disk may show only then.
  if (!file) {
    std::fprintf(stderr, "vintrell_make_example: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
