// vintrell-export -f sqlite -o FILE read back by SQLite's own readers:
// Python's sqlite3 module, value by value against the JSON export, and the
// sqlite3 shell. A machine without them skips these, unless
// VINTRELL_REQUIRE_DATABASES is set (as CI sets it): then a missing reader
// fails.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/awkward_records.h"
#include "tests/database_clients.h"
#include "tests/fault_preloading.h"
#include "tests/folder_test.h"
#include "tests/forum_fixtures.h"
#include "tests/hex.h"
#include "tests/missing_tools.h"
#include "tests/portable_sql.h"
#include "tests/record_builder.h"
#ifndef _WIN32
#include "tests/posix_exec.h"
#endif

namespace vintrell {
namespace {

const std::string kExporter = VINTRELL_EXPORTER;
const std::string kTableCheck = std::string(VINTRELL_SOURCE_DIR) + "/tests/table_check.py";

bool Runs(const std::string& command) {
  return RunProgram("/bin/sh", {"-c", command + " >/dev/null 2>&1"}).exit_code == 0;
}

// Ends a test of -f sqlite in a build made without the SQLite library.
#ifdef VINTRELL_HAVE_SQLITE
#define REQUIRE_SQLITE_FORMAT() static_cast<void>(0)
#else
#define REQUIRE_SQLITE_FORMAT() SKIP_MISSING("-f sqlite in this build", MustNotSkip::kDatabases)
#endif

// Ends the test when `command`, which runs the reader `what`, does not run
// here.
#define REQUIRE_READER(command, what)                                 \
  do {                                                                \
    SKIP_UNLESS_POSIX("the readers run on the host, not under wine"); \
    if (!Runs(command)) SKIP_MISSING(what, MustNotSkip::kDatabases);  \
  } while (false)

// Texts that a binding gets wrong (awkward_records.h): quotes, a NUL (kept
// here, unlike in the SQL text), CR LF and other control bytes, 8-bit bytes
// to decode, a length byte past the field's room; flag bytes other than 0
// and 1, an unnamed code.
std::string AwkwardFile() { return FileBytes(awkward::AwkwardRecords()); }

class SqliteFile : public FolderTest {
 protected:
  // Exports `arguments` as JSON into a file, to compare with.
  std::string JsonOf(const std::vector<std::string>& arguments) {
    std::vector<std::string> json = {"-f", "json"};
    json.insert(json.end(), arguments.begin(), arguments.end());
    const RunResult result = RunProgram(kExporter, json);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return Write("expected.json", result.out);
  }
  // What table_check.py says of `table` in `db` against the JSON export
  // made with `arguments`.
  RunResult Check(const std::string& db, const std::string& table,
                  const std::vector<std::string>& arguments) {
    return RunProgram("/usr/bin/env",
                      {"python3", kTableCheck, "sqlite", db, table, JsonOf(arguments)});
  }
};

TEST_F(SqliteFile, PythonReadsEveryValueAsTheJsonExportHasIt) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("python3 -c 'import sqlite3'", "Python's sqlite3 module");
  const std::string input = Write("FORUMS.DB", AwkwardFile());
  struct Case {
    std::vector<std::string> options;
    std::string table;
  };
  const std::vector<Case> cases = {
      {{"--raw"}, "forums"},
      {{"-e", "cp866"}, "archive_1995"},
      {{"--columns", "Raw,PurgeBy,ForumName,RemDupes"}, "forums"},
      {{"--names", "snake", "--raw"}, "snake"},
  };
  for (const Case& c : cases) {
    const std::string db = dir() + "/" + c.table + std::to_string(c.options.size()) + ".sqlite";
    std::vector<std::string> arguments = {"-f", "sqlite", "-o", db, "--table", c.table};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(input);
    const RunResult exported = RunProgram(kExporter, arguments);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // The NUL is kept, so there is nothing to warn of.
    EXPECT_EQ(exported.err, "");
    std::vector<std::string> same = c.options;
    same.push_back(input);
    const RunResult check = Check(db, c.table, same);
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "3 records match\n") << check.err;
  }
}

TEST_F(SqliteFile, TheShellReadsTheSameValuesAndTypes) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string input = Write("FORUMS.DB", AwkwardFile());
  const std::string db = dir() + "/forums.sqlite";
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", db, "--raw", input}).exit_code, 0);
  const std::string queries =
      Write("queries.sql",
            "SELECT lower(hex(\"ForumName\")) FROM forums WHERE \"Record\" = 2;\n"
            "SELECT \"UserName\" FROM forums WHERE \"Record\" = 1;\n"
            "SELECT typeof(\"Raw\") || length(\"Raw\") FROM forums LIMIT 1;\n"
            "SELECT sum(\"RemDupes\"), max(\"PurgeCount\") FROM forums;\n"
            "SELECT \"Method\", \"MethodCode\" FROM forums WHERE \"Record\" = 2;\n"
            "SELECT length(CAST(\"ForumName\" AS BLOB)) FROM forums WHERE \"Record\" = 3;\n"
            "SELECT count(*) FROM sqlite_master;\n");
  const RunResult answers = RunProgram(
      "/usr/bin/env", {"sqlite3", "-batch", "-noheader", "-list", db}, {.stdin_path = queries});
  ASSERT_EQ(answers.exit_code, 0) << answers.err;
  EXPECT_EQ(answers.err, "");
  // ForumName's length byte runs on past its room: the text runs on with it.
  EXPECT_EQ(answers.out, Hex(awkward::kNul) + "\n" + std::string(awkward::kHighBytesCp437) +
                             "\n"
                             "blob640\n"
                             "1|255\n"
                             "Unknown|9\n" +
                             std::to_string(awkward::kRunOnLength) + "\n1\n");
}

TEST_F(SqliteFile, AnExistingTableIsRefusedReplacedOrAppendedTo) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string three = Write("THREE.DB", SomeForums(3));
  const std::string five = Write("FIVE.DB", SomeForums(5));
  const std::string db = dir() + "/forums.sqlite";
  const auto answer = [&](const std::string& sql) {
    return RunProgram("/usr/bin/env", {"sqlite3", "-batch", "-noheader", "-list", db, sql}).out;
  };
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", db, three}).exit_code, 0);
  // Another table of the user's own, which every case must keep.
  ASSERT_EQ(answer("CREATE TABLE notes (n TEXT); INSERT INTO notes VALUES ('mine');"), "");
  struct Case {
    std::vector<std::string> options;
    std::string file;
    int exit_code;
    std::string message;
    std::string count_after;
  };
  // The database refusing the records is the output's failure (4), not
  // the input's.
  const std::vector<Case> cases = {
      {{}, five, 4, "table 'forums' is already there (--replace drops it first", "3"},
      {{"--table", "FORUMS"}, five, 4, "table 'FORUMS' is already there", "3"},
      {{"--replace"}, five, 0, "", "5"},
      // Record 1 is in the table: nothing of the five is added.
      {{"--append"},
       three,
       4,
       "record 1 is already in table 'forums', whose key is Record alone: it holds one FILE's "
       "records and takes no other's; nothing was written",
       "5"},
      {{"--append", "--columns", "ForumName"},
       three,
       4,
       "the table's columns are not the export's",
       "5"},
      {{"--append", "--table", "more"}, three, 0, "", "5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"-f", "sqlite", "-o", db};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(c.file);
    const RunResult run = RunProgram(kExporter, arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (!c.message.empty()) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(answer("SELECT count(*) FROM forums;"), c.count_after + "\n") << run.err;
    EXPECT_EQ(answer("SELECT n FROM notes;"), "mine\n");
  }
  EXPECT_EQ(answer("SELECT count(*) FROM more;"), "3\n");
  // Nothing was left beside the database: no file of the export's own, no
  // journal.
  for (const auto& entry : std::filesystem::directory_iterator(dir())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "forums.sqlite" || name.ends_with(".DB")) << name;
  }
}

// --append into a table made from several FILEs takes one FILE too, its
// Source the FILE as given; a FILE the table already holds, under any
// spelling, is refused by which file it is.
TEST_F(SqliteFile, AppendTakesTheTablesSourceAndRefusesAFileItHolds) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string a = Write("a.db", SomeForums(2));
  const std::string b = Write("b.db", SomeForums(3));
  const std::string c = Write("c.db", SomeForums(1));
  const std::string db = dir() + "/forums.sqlite";
  const auto answer = [&](const std::string& sql) {
    return RunProgram("/usr/bin/env", {"sqlite3", "-batch", "-noheader", "-list", db, sql}).out;
  };
  const auto append = [&](const std::vector<std::string>& files) {
    std::vector<std::string> arguments = {"-f", "sqlite", "--append", "-o", db};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return RunProgram(kExporter, arguments, {.working_directory = dir()});
  };
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", db, a, b}).exit_code, 0);
  const RunResult one = append({c});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(answer("SELECT count(*) FROM forums WHERE \"Source\" = '" + c + "';"), "1\n");
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  const Case cases[] = {
      // Relative here, absolute in the table: the same file.
      {{"a.db"},
       "vintrell-export: " + a + ": is already in table 'forums' as '" + a +
           "'; nothing was written\n"},
      {{"d.db", "b.db"},
       "vintrell-export: " + b + ": is already in table 'forums' as '" + b +
           "'; nothing was written\n"},
  };
  Write("d.db", SomeForums(1));
  for (const Case& refused : cases) {
    const RunResult run = append(refused.files);
    EXPECT_EQ(run.exit_code, 4) << run.err;  // the table refuses it, as any record it holds
    EXPECT_EQ(run.err, refused.message);
    EXPECT_EQ(answer("SELECT count(*) FROM forums;"), "6\n");
  }
}

// What the database holds besides tables is said as what it is: an index
// or a view of the table's name is no table to drop or add to; a trigger
// has names of its own; a trigger's RAISE is its own words, not a mismatch
// of columns.
TEST_F(SqliteFile, WhatTheDatabaseRefusesIsSaidAsWhatItIs) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string three = Write("THREE.DB", SomeForums(3));
  const std::string db = dir() + "/forums.sqlite";
  const auto answer = [&](const std::string& sql) {
    return RunProgram("/usr/bin/env", {"sqlite3", "-batch", "-noheader", "-list", db, sql});
  };
  struct Case {
    bool exported_first;  // a forums table of three records is there first
    std::string setup;    // SQL run before the export
    std::vector<std::string> options;
    int exit_code;
    std::string message;
    std::string count_after;  // of forums (a view's rows too); empty: no such table
  };
  const std::string notes = "CREATE TABLE notes (n TEXT); ";
  const std::string index_message =
      "'forums' is an index in the database, not a table: --table names another";
  // Each is the database refusing the records: the output's failure (4).
  const std::vector<Case> cases = {
      {false, notes + "CREATE INDEX forums ON notes (n);", {}, 4, index_message, ""},
      {false, notes + "CREATE INDEX forums ON notes (n);", {"--replace"}, 4, index_message, ""},
      {false,
       notes + "CREATE INDEX Forums ON notes (n);",
       {"--append"},
       4,
       "'forums' is an index in the database, not a table: --table names another",
       ""},
      {false,
       notes + "CREATE VIEW forums AS SELECT n FROM notes;",
       {"--replace"},
       4,
       "'forums' is a view in the database, not a table: --table names another",
       "0"},
      // Triggers are named apart from tables: one called forums is no table.
      {false,
       notes + "CREATE TRIGGER forums AFTER INSERT ON notes BEGIN SELECT 1; END;",
       {},
       0,
       "",
       "3"},
      {true,
       "CREATE TRIGGER guard BEFORE INSERT ON forums BEGIN SELECT RAISE(ABORT, 'no more "
       "forums'); END;",
       {"--append"},
       4,
       "record 1 is refused by a trigger of table 'forums': no more forums; nothing was written",
       "3"},
      {false,
       "CREATE TABLE forums (GoWord TEXT UNIQUE); INSERT INTO forums VALUES ('G1');",
       {"--append", "--columns", "GoWord"},
       4,
       "record 2 breaks a constraint of table 'forums': UNIQUE constraint failed: forums.GoWord; "
       "nothing was written",
       "1"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(db);
    if (c.exported_first) {
      ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", db, three}).exit_code, 0);
    }
    const RunResult setup = answer(c.setup);
    ASSERT_EQ(setup.exit_code, 0) << c.setup << setup.err;
    std::vector<std::string> arguments = {"-f", "sqlite", "-o", db};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(three);
    const RunResult run = RunProgram(kExporter, arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.setup << run.err;
    EXPECT_EQ(run.err, c.message.empty() ? "" : "vintrell-export: " + db + ": " + c.message + "\n")
        << c.setup;
    const RunResult count = answer("SELECT count(*) FROM forums;");
    EXPECT_EQ(count.out, c.count_after.empty() ? "" : c.count_after + "\n") << c.setup;
  }
}

// A database the user may read but not write is the output failing (4),
// not the input (2), and is left as it was.
TEST_F(SqliteFile, AReadOnlyDatabaseIsAnOutputFailure) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
#ifndef _WIN32
  const std::string input = Write("FORUMS.DB", SomeForums(2));
  const std::string db = dir() + "/forums.sqlite";
  ASSERT_EQ(RunProgram("/usr/bin/env", {"sqlite3", db, "CREATE TABLE notes (n TEXT);"}).exit_code,
            0);
  std::filesystem::permissions(db, std::filesystem::perms::owner_read |
                                       std::filesystem::perms::group_read |
                                       std::filesystem::perms::others_read);
  const std::string before = ReadWholeFile(db);
  RunOptions options;
  if (::geteuid() == 0) {
    // Root writes anything: run as an unprivileged user instead.
    options.run_as_id = 65534;
    if (RunProgram(kExporter, {"--version"}, options).exit_code != 0) {
      GTEST_SKIP() << "running as root and cannot run the exporter as another user here";
    }
  }
  const RunResult run = RunProgram(kExporter, {"-f", "sqlite", "-o", db, input}, options);
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_EQ(run.err, "vintrell-export: " + db + ": attempt to write a readonly database\n");
  EXPECT_EQ(ReadWholeFile(db), before);
#endif
}

TEST_F(SqliteFile, AFailedExportAddsNothingAndMakesNoFile) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string ragged = Write("RAGGED.DB", SomeForums(300) + "left over");
  const std::string db = dir() + "/forums.sqlite";
  // Into a new file: none appears.
  RunResult run = RunProgram(kExporter, {"-f", "sqlite", "-o", db, ragged});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_FALSE(std::filesystem::exists(db));
  // A standard input shows its size only at its end, after every record
  // was added: rolled back, the existing file is as it was.
  ASSERT_EQ(RunProgram("/usr/bin/env", {"sqlite3", db, "CREATE TABLE notes (n TEXT);"}).exit_code,
            0);
  const std::string before = ReadWholeFile(db);
  run = RunProgram(kExporter, {"-f", "sqlite", "-o", db, "-"}, {.stdin_path = ragged});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(ReadWholeFile(db), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()),
                          std::filesystem::directory_iterator()),
            2);
}

#ifndef _WIN32
// A database the user cannot write is no target: refused, left as it was,
// never replaced by a new file of the user's own.
TEST_F(SqliteFile, ADatabaseThatCannotBeWrittenIsLeftAsItWas) {
  REQUIRE_SQLITE_FORMAT();
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string db = dir() + "/theirs.sqlite";
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "--table", "theirs", "-o", db, input}).exit_code,
            0);
  ::chmod(input.c_str(), 0644);
  RunOptions as;
  if (::geteuid() == 0) {
    // Root writes anything: root's own file, 0600, in a folder all may write.
    ::chmod(dir().c_str(), 0777);
    ::chmod(db.c_str(), 0600);
    as.run_as_id = 65534;
    if (RunProgram("/bin/true", {}, as).exit_code != 0) {
      GTEST_SKIP() << "running as root and cannot become an unprivileged user here";
    }
  } else {
    ::chmod(db.c_str(), 0444);
  }
  struct stat before;
  ASSERT_EQ(::stat(db.c_str(), &before), 0);
  const std::string bytes = ReadWholeFile(db);
  const RunResult run = RunProgram(kExporter, {"-f", "sqlite", "-o", db, input}, as);
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find(db + ": "), std::string::npos) << run.err;
  struct stat after;
  ASSERT_EQ(::stat(db.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by another file";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_TRUE(ReadWholeFile(db) == bytes) << "written";
}

// A database the user may write, in a folder where its journal cannot be
// made: the folder is named, not the file called read-only.
TEST_F(SqliteFile, AFolderThatRefusesTheJournalIsNamed) {
  REQUIRE_SQLITE_FORMAT();
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  const std::string folder = dir() + "/shut";
  std::filesystem::create_directory(folder);
  const std::string db = folder + "/open.sqlite";
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", db, input}).exit_code, 0);
  ::chmod(input.c_str(), 0644);
  RunOptions as;
  if (::geteuid() == 0) {
    // Root writes anywhere: the user is another, the file open to all.
    ::chmod(dir().c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    ::chmod(db.c_str(), 0666);
    as.run_as_id = 65534;
    if (RunProgram("/bin/true", {}, as).exit_code != 0) {
      GTEST_SKIP() << "running as root and cannot become an unprivileged user here";
    }
  } else {
    ::chmod(folder.c_str(), 0555);
  }
  const std::string bytes = ReadWholeFile(db);
  const RunResult run =
      RunProgram(kExporter, {"-f", "sqlite", "--table", "more", "-o", db, input}, as);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err, "vintrell-export: " + db + ": cannot make its journal in the folder " +
                         folder + " (Access denied)\n");
  EXPECT_TRUE(ReadWholeFile(db) == bytes) << "written";
}

// The disk fills while an append into an existing database spills its
// cache into the file: rolled back by the export itself, the file is as it
// was, no journal left for the next reader.
TEST_F(SqliteFile, AFullDiskDuringAnAppendLeavesTheDatabaseAsItWas) {
  REQUIRE_SQLITE_FORMAT();
  const std::string db = dir() + "/forums.sqlite";
  ASSERT_EQ(
      RunProgram(kExporter, {"-f", "sqlite", "-o", db, Write("THREE.DB", SomeForums(3))}).exit_code,
      0);
  const std::string bytes = ReadWholeFile(db);
  // More rows than the library's cache holds, so that its pages reach the
  // file before the COMMIT; the 10th write fails as a full disk fails.
  const std::string many = Write("MANY.DB", SomeForums(6000));
  const RunResult run =
      RunProgram(kExporter, {"-f", "sqlite", "--append", "--table", "more", "-o", db, many},
                 {.environment = Failing("pwrite:10:28")});
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find("disk is full"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
  EXPECT_TRUE(ReadWholeFile(db) == bytes) << "the file changed";
}

// The same, whichever of the first writes fails: the journal's own
// writes among them (its header rewritten as the cache spills), after
// which the library leaves a journal no reader takes for a hot one.
TEST_F(SqliteFile, AFullDiskAtAnyEarlyWriteOfAnAppendLeavesNoJournal) {
  REQUIRE_SQLITE_FORMAT();
  const std::string db = dir() + "/forums.sqlite";
  ASSERT_EQ(
      RunProgram(kExporter, {"-f", "sqlite", "-o", db, Write("THREE.DB", SomeForums(3))}).exit_code,
      0);
  const std::string bytes = ReadWholeFile(db);
  const std::string many = Write("MANY.DB", SomeForums(6000));
  for (int nth = 1; nth <= 16; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth) + " fails");
    const RunResult run =
        RunProgram(kExporter, {"-f", "sqlite", "--append", "--table", "more", "-o", db, many},
                   {.environment = Failing("pwrite:" + std::to_string(nth) + ":28")});
    EXPECT_EQ(run.exit_code, 4) << run.err;
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
    EXPECT_TRUE(ReadWholeFile(db) == bytes) << "the file changed";
    std::filesystem::remove(db + "-journal");
  }
}

// Names are file names: "file:" is no URI scheme, "?" no query.
TEST_F(SqliteFile, ATargetNameIsAPlainFileName) {
  REQUIRE_SQLITE_FORMAT();
  const std::string input = Write("FORUMS.DB", SomeForums(3));
  ASSERT_EQ(RunProgram(kExporter, {"-f", "sqlite", "-o", dir() + "/a.sqlite", input}).exit_code, 0);
  std::filesystem::copy_file(dir() + "/a.sqlite", dir() + "/file:a.sqlite");
  const std::string plain = ReadWholeFile(dir() + "/a.sqlite");
  for (const std::string target : {"file:a.sqlite", "file:x?mode=memory"}) {
    const RunResult run =
        RunProgram(kExporter, {"-f", "sqlite", "--table", "more", "-o", target, input},
                   {.working_directory = dir()});
    EXPECT_EQ(run.exit_code, 0) << target << ": " << run.err;
    EXPECT_TRUE(ReadWholeFile(dir() + "/" + target).starts_with("SQLite format 3")) << target;
  }
  EXPECT_FALSE(ReadWholeFile(dir() + "/file:a.sqlite") == plain) << "not written";
  EXPECT_TRUE(ReadWholeFile(dir() + "/a.sqlite") == plain) << "the URI's file was written";
}

// Two exports into a database that does not exist yet: the one that ends
// second finds the first's file in place and adds its table to it, rather
// than renaming its own file over it. The file it made beside the target
// is read back by its plain name, in a folder whose name looks like a URI
// too.
TEST_F(SqliteFile, AFileThatAppearsDuringAnExportIsWrittenInto) {
  REQUIRE_SQLITE_FORMAT();
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string bytes = SomeForums(3);
  const std::string input = Write("FORUMS.DB", bytes);
  const std::string fifo = dir() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string folder;  // where the target is made, under dir()
    std::string target;  // as given, run from dir()
  };
  std::filesystem::create_directory(dir() + "/file:d");
  const Case cases[] = {{"", dir() + "/new.sqlite"}, {"/file:d", "file:d/new.sqlite"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.target);
    const std::string folder = dir() + test.folder;
    // The first export waits on its input, a pipe the test holds, with its
    // file made beside the target.
    const pid_t first = ::fork();
    if (first == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      if (::chdir(dir().c_str()) != 0) ::_exit(126);
      ExecProgram(kExporter, {"-f", "sqlite", "--table", "first", "-o", test.target, fifo});
    }
    ASSERT_GT(first, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const auto made_beside = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "FORUMS.DB" && name != "pipe" && name != "file:d") return true;
      }
      return false;
    };
    // The bound only ends a test that would otherwise wait for ever.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!made_beside() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(made_beside());
    const RunResult second =
        RunProgram(kExporter, {"-f", "sqlite", "--table", "second", "-o", test.target, input},
                   {.working_directory = dir()});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(writer);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string query =
        "SELECT name, (SELECT count(*) FROM first), (SELECT count(*) FROM second) FROM "
        "sqlite_master WHERE type = 'table' ORDER BY name;";
    const RunResult tables = RunProgram(
        "/usr/bin/env", {"sqlite3", "-batch", "-noheader", folder + "/new.sqlite", query});
    EXPECT_EQ(tables.out, "first|3|3\nsecond|3|3\n") << tables.err;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "new.sqlite" || name == "FORUMS.DB" || name == "pipe" || name == "file:d")
          << name;
    }
  }
}
#endif

TEST_F(SqliteFile, UsageErrors) {
  const std::string input = Write("FORUMS.DB", SomeForums(1));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-f", "sqlite", input}, "-f sqlite writes a file: name it with -o FILE"},
      {{"-f", "sqlite", "-o", "x", "--replace", "--append", input}, "do not go together"},
      {{"-f", "sql", "--append", input}, "--append has no effect with -f sql, only with -f sqlite"},
      {{"-f", "sqlite", "-o", "x", "--info", input},
       "--info writes jsonl, json or csv, not -f sqlite"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(kExporter, c.arguments);
    EXPECT_EQ(run.exit_code, 1) << c.message;
#ifdef VINTRELL_HAVE_SQLITE
    const bool in_build = true;
#else
    const bool in_build = false;
#endif
    // A build without the library says so first.
    const bool asks_for_sqlite = c.arguments[1] == "sqlite";
    const std::string expected =
        in_build || !asks_for_sqlite ? c.message : "-f sqlite is not in this build";
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vintrell

namespace vintrell {
namespace {

using SqlText = FolderTest;

TEST_F(SqlText, BatchesAndSchemasLoadInTheShellAsAsked) {
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string input = Write("FORUMS.DB", SomeForums(5));
  const std::string db = dir() + "/forums.sqlite";
  const auto load = [&](const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"-f", "sql", "-o", dir() + "/forums.sql"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(input);
    EXPECT_EQ(RunProgram(kExporter, arguments).exit_code, 0);
    return RunProgram("/usr/bin/env", {"sqlite3", "-bail", "-batch", db},
                      {.stdin_path = dir() + "/forums.sql"});
  };
  const auto count = [&] {
    return RunProgram("/usr/bin/env", {"sqlite3", db, "SELECT count(*) FROM forums;"}).out;
  };
  ASSERT_EQ(load({"--batch", "2"}).exit_code, 0);
  EXPECT_EQ(count(), "5\n");
  std::string sql = ReadWholeFile(dir() + "/forums.sql");
  std::size_t inserts = 0;
  for (std::size_t at = 0; (at = sql.find("INSERT INTO", at)) != std::string::npos; ++at) ++inserts;
  EXPECT_EQ(inserts, 3u);
  // The table exists: CREATE fails, and -bail stops before any row.
  const RunResult again = load({});
  EXPECT_NE(again.exit_code, 0);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(count(), "5\n");
  ASSERT_EQ(load({"--schema", "replace", "--batch", "10000"}).exit_code, 0);
  EXPECT_EQ(count(), "5\n");
  // Data only, into the table that is there: the keys clash, and the
  // transaction leaves the table as it was.
  const RunResult rows_only = load({"--schema", "none"});
  EXPECT_NE(rows_only.exit_code, 0);
  EXPECT_NE(rows_only.err.find("UNIQUE constraint failed"), std::string::npos) << rows_only.err;
  EXPECT_EQ(count(), "5\n");
  EXPECT_EQ(ReadWholeFile(dir() + "/forums.sql").find("CREATE"), std::string::npos);
  // --fields -f sql is the export's CREATE TABLE alone.
  const RunResult schema = RunProgram(kExporter, {"--fields", "-f", "sql"});
  EXPECT_EQ(schema.exit_code, 0);
  EXPECT_EQ(schema.out.substr(0, 13), "CREATE TABLE ");
  const RunResult whole = RunProgram(kExporter, {"-f", "sql", input});
  EXPECT_EQ(whole.out.substr(0, kPortableSqlHead.size() + 7 + schema.out.size()),
            kPortableSqlHead + "BEGIN;\n" + schema.out);
}

// Several FILEs load whatever columns are chosen: the key the table
// declares is one its rows keep, (Source, Record) with both, none without
// Source, since each file numbers its records from 1.
TEST_F(SqlText, SeveralFilesLoadWhateverColumnsAreChosen) {
  REQUIRE_READER("sqlite3 -version", "the sqlite3 shell");
  const std::string a = Write("a.db", SomeForums(2));
  const std::string b = Write("b.db", SomeForums(3));
  const std::vector<std::vector<std::string>> column_choices = {
      {}, {"--columns=Record,GoWord"}, {"--columns=GoWord"}, {"--columns=Source,GoWord"}};
  int run = 0;
  for (const std::vector<std::string>& columns : column_choices) {
    const std::string db = dir() + "/forums" + std::to_string(++run) + ".sqlite";
    const std::string sql = dir() + "/forums.sql";
    std::vector<std::string> arguments = {"-f", "sql", "-o", sql};
    arguments.insert(arguments.end(), columns.begin(), columns.end());
    arguments.insert(arguments.end(), {a, b});
    const RunResult exported = RunProgram(kExporter, arguments);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const RunResult load =
        RunProgram("/usr/bin/env", {"sqlite3", "-bail", "-batch", db}, {.stdin_path = sql});
    EXPECT_EQ(load.exit_code, 0) << ReadWholeFile(sql).substr(0, 300) << load.err;
    EXPECT_EQ(RunProgram("/usr/bin/env", {"sqlite3", db, "SELECT count(*) FROM forums;"}).out,
              "5\n")
        << ReadWholeFile(sql).substr(0, 300);
#ifdef VINTRELL_HAVE_SQLITE
    // The same in a database file the exporter writes.
    const std::string written = dir() + "/written" + std::to_string(run) + ".sqlite";
    arguments[1] = "sqlite";
    arguments[3] = written;
    const RunResult direct = RunProgram(kExporter, arguments);
    EXPECT_EQ(direct.exit_code, 0) << direct.err;
    EXPECT_EQ(RunProgram("/usr/bin/env", {"sqlite3", written, "SELECT count(*) FROM forums;"}).out,
              "5\n");
#endif
  }
}

// A FILE given twice would repeat every key (Source, Record) of a table:
// with SQL output it is a FILE that cannot be exported, said and skipped.
TEST_F(SqlText, AFileGivenTwiceIsRefused) {
  const std::string a = Write("a.db", SomeForums(2));
  const std::string b = Write("b.db", SomeForums(1));
  std::vector<std::vector<std::string>> formats = {{"-f", "sql"},
                                                   {"-f", "sql", "--dialect", "postgresql"}};
#ifdef VINTRELL_HAVE_SQLITE
  formats.push_back({"-f", "sqlite", "-o", dir() + kSeparator + "forums.sqlite"});
#endif
  for (const std::vector<std::string>& format : formats) {
    std::vector<std::string> arguments = format;
    arguments.insert(arguments.end(), {a, b, a});
    const RunResult twice = RunProgram(kExporter, arguments);
    EXPECT_EQ(twice.exit_code, 2) << format[1];
    EXPECT_EQ(twice.err,
              "vintrell-export: " + a + ": is given twice; a table takes each FILE once\n")
        << format[1];
    EXPECT_FALSE(std::filesystem::exists(dir() + kSeparator + "forums.sqlite"));
  }
  // Other formats write what is asked.
  EXPECT_EQ(RunProgram(kExporter, {"-f", "csv", a, b, a}).exit_code, 0);
}

}  // namespace
}  // namespace vintrell
