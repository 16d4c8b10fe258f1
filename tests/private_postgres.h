// Test-side: a PostgreSQL server of one test's own, made with initdb and
// pg_ctl in the test's temporary folder and reached by its socket alone, so
// that suites running side by side never meet (no port, no cluster name,
// nothing in the system's configuration). POSIX only.
#ifndef VINTRELL_TESTS_PRIVATE_POSTGRES_H_
#define VINTRELL_TESTS_PRIVATE_POSTGRES_H_

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/database_clients.h"
#include "tests/program_runner.h"

namespace vintrell {

// The folder of PostgreSQL's server programs: the newest of the versions
// installed side by side under /usr/lib/postgresql, else where PATH finds
// initdb. Empty when initdb, pg_ctl or psql is missing.
inline std::string PostgresPrograms() {
  namespace fs = std::filesystem;
  std::vector<std::pair<long, fs::path>> versions;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const std::string name = entry.path().filename().string();
    versions.emplace_back(std::strtol(name.c_str(), nullptr, 10), entry.path() / "bin");
  }
  std::sort(versions.begin(), versions.end());
  std::vector<fs::path> candidates;
  for (auto v = versions.rbegin(); v != versions.rend(); ++v) candidates.push_back(v->second);
  const std::string on_path = ToolPath("initdb");
  if (!on_path.empty()) candidates.push_back(fs::path(on_path).parent_path());
  for (const fs::path& folder : candidates) {
    if (fs::exists(folder / "initdb") && fs::exists(folder / "pg_ctl") &&
        fs::exists(folder / "psql")) {
      return folder.string();
    }
  }
  return "";
}

// A PostgreSQL server of one test's own, so that suites running side by
// side never meet: its data and its socket in the test's folder, no TCP
// (so no port to share), nothing in the system's configuration. The
// server refuses to run as root; a suite run as root hands it to the
// unprivileged "nobody" account. Stopped when it goes; the folder goes
// with the test.
class PrivatePostgres {
 public:
  PrivatePostgres(std::string programs, const std::string& folder)
      : programs_(std::move(programs)),
        folder_(folder),
        data_(folder + "/server data"),
        socket_(folder + "/server socket") {}
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;
  ~PrivatePostgres() {
    if (started_) AsServer(programs_ + "/pg_ctl", {"-D", data_, "-m", "fast", "-w", "stop"});
  }

  // Makes the cluster (UTF-8, so that texts are characters, as in the
  // file) and starts the server; returns what went wrong, empty when it runs.
  // `settings` are lines added to the server's configuration.
  std::string Start(const std::string& settings = "") {
    namespace fs = std::filesystem;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) return "the suite runs as root and there is no account \"nobody\"";
      user_ = static_cast<int>(nobody->pw_uid);
      // The account reads the SQL files here and reaches its own folders.
      fs::permissions(folder_, fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add);
    }
    for (const std::string& own : {data_, socket_}) {
      fs::create_directory(own);
      fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
      if (user_ >= 0 &&
          ::chown(own.c_str(), static_cast<uid_t>(user_), static_cast<gid_t>(user_)) != 0) {
        return "cannot hand " + own + " to the server's account";
      }
    }
    const RunResult made =
        AsServer(programs_ + "/initdb", {"-D", data_, "-U", "vintrell", "--auth=trust", "-E",
                                         "UTF8", "--locale=C.UTF-8", "--no-sync"});
    if (made.exit_code != 0) return "initdb: " + made.out + made.err;
    // The configuration file quotes the folder's name, blanks and all (a
    // quote in it doubled); listen_addresses '' leaves the socket as the
    // only way in.
    std::string quoted_socket;
    for (const char c : socket_) quoted_socket += c == '\'' ? std::string("''") : std::string(1, c);
    std::ofstream(data_ + "/postgresql.conf", std::ios::app)
        << "listen_addresses = ''\n"
        << "port = " << kPort << "\n"
        << "unix_socket_directories = '" << quoted_socket << "'\n"
        << "fsync = off\n"
        << settings;
    const RunResult started =
        AsServer(programs_ + "/pg_ctl", {"-D", data_, "-l", data_ + "/server.log", "-w", "start"});
    if (started.exit_code != 0) {
      AsServer(programs_ + "/pg_ctl", {"-D", data_, "-m", "immediate", "-w", "stop"});
      return "pg_ctl start: " + started.out + started.err + ReadWholeFile(data_ + "/server.log");
    }
    started_ = true;
    return "";
  }

  // Runs psql on the server with `arguments`, as the server's account, in
  // the client encoding `encoding`.
  RunResult Psql(std::vector<std::string> arguments, const std::string& encoding = "UTF8") const {
    const std::vector<std::string> target = {
        "-X", "-h", socket_, "-p", std::to_string(kPort), "-U", "vintrell", "-d", "postgres"};
    arguments.insert(arguments.begin(), target.begin(), target.end());
    return AsServer(programs_ + "/psql", arguments, {"PGCLIENTENCODING=" + encoding});
  }

 private:
  static constexpr int kPort = 5432;  // names the socket file only

  RunResult AsServer(const std::string& program, const std::vector<std::string>& arguments,
                     std::vector<std::string> environment = {}) const {
    environment.push_back("LC_ALL=C.UTF-8");
    return RunProgram(
        program, arguments,
        {.working_directory = folder_, .run_as_id = user_, .environment = environment});
  }

  std::string programs_;
  std::string folder_;
  std::string data_;
  std::string socket_;
  int user_ = -1;  // the account the server runs as; -1: the suite's own
  bool started_ = false;
};

}  // namespace vintrell

#endif  // _WIN32
#endif  // VINTRELL_TESTS_PRIVATE_POSTGRES_H_
