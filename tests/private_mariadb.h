// Test-side: a MariaDB server of one test's own, as private_postgres.h makes
// PostgreSQL's: its data and its socket in the test's temporary folder, no
// TCP, no option files read (--no-defaults), so that suites running side by
// side never meet and the system's configuration changes nothing. POSIX
// only.
#ifndef VINTRELL_TESTS_PRIVATE_MARIADB_H_
#define VINTRELL_TESTS_PRIVATE_MARIADB_H_

#ifndef _WIN32
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/database_clients.h"
#include "tests/program_runner.h"

namespace vintrell {

// The server, its data-folder maker and its client, where PATH or Debian's
// /usr/sbin finds them; empty when one is missing.
struct MariadbPrograms {
  std::string server;
  std::string install;
  std::string client;
  std::string admin;
  bool found() const {
    return !server.empty() && !install.empty() && !client.empty() && !admin.empty();
  }
};

inline MariadbPrograms FindMariadb() {
  const auto find = [](const std::string& name, const std::string& fallback) {
    const std::string on_path = ToolPath(name);
    if (!on_path.empty()) return on_path;
    return std::filesystem::exists(fallback) ? fallback : std::string();
  };
  return {find("mariadbd", "/usr/sbin/mariadbd"),
          find("mariadb-install-db", "/usr/bin/mariadb-install-db"),
          find("mariadb", "/usr/bin/mariadb"), find("mariadb-admin", "/usr/bin/mariadb-admin")};
}

class PrivateMariadb {
 public:
  PrivateMariadb(MariadbPrograms programs, const std::string& folder)
      : programs_(std::move(programs)),
        folder_(folder),
        data_(folder + "/mariadb-data"),
        temporary_(folder + "/mariadb-tmp"),
        socket_(folder + "/mariadb.sock") {}
  PrivateMariadb(const PrivateMariadb&) = delete;
  PrivateMariadb& operator=(const PrivateMariadb&) = delete;
  ~PrivateMariadb() {
    // Waits for the server to be gone.
    if (started_) Admin({"shutdown"});
  }

  // Makes the data folder and starts the server with `settings`, more
  // options of its own (--sql-mode=..., --character-set-server=...);
  // returns what went wrong, empty when it answers.
  std::string Start(const std::vector<std::string>& settings = {}) {
    // The server runs as root only when told to; the suite's own account
    // otherwise.
    std::vector<std::string> account;
    if (::geteuid() == 0) account.emplace_back("--user=root");
    std::filesystem::create_directory(temporary_);
    std::vector<std::string> install = {
        "--no-defaults", "--datadir=" + data_, "--tmpdir=" + temporary_,
        "--auth-root-authentication-method=normal", "--skip-test-db"};
    install.insert(install.end(), account.begin(), account.end());
    const RunResult made = RunProgram(programs_.install, install, {.working_directory = folder_});
    if (made.exit_code != 0) return "mariadb-install-db: " + made.out + made.err;
    // The server does not leave the foreground: the shell starts it apart,
    // its output in a log, and the test then waits for its socket.
    std::string command = Quoted(programs_.server) + " --no-defaults " +
                          Quoted("--datadir=" + data_) + " " + Quoted("--tmpdir=" + temporary_) +
                          " " + Quoted("--socket=" + socket_) + " --skip-networking " +
                          Quoted("--pid-file=" + folder_ + "/mariadb.pid") +
                          " --innodb-buffer-pool-size=16M --skip-log-bin";
    for (const std::string& option : account) command += " " + option;
    for (const std::string& setting : settings) command += " " + Quoted(setting);
    command += " > " + Quoted(folder_ + "/mariadb.log") + " 2>&1 &";
    const RunResult started = RunProgram("/bin/sh", {"-c", command});
    if (started.exit_code != 0) return "mariadbd: " + started.err;
    started_ = true;
    // mariadb-admin waits for the server itself (--wait), up to its count.
    const RunResult answered = Admin({"--wait=120", "--connect-timeout=1", "ping"});
    if (answered.exit_code != 0) {
      return "mariadbd does not answer: " + answered.out + answered.err +
             ReadWholeFile(folder_ + "/mariadb.log");
    }
    return "";
  }

  // Runs the client on the server with `arguments` (as root, the server's
  // only account), reading standard input from `input` when given.
  RunResult Client(std::vector<std::string> arguments, const std::string& input = "") const {
    const std::vector<std::string> target = {"--no-defaults", "--socket=" + socket_, "-u", "root"};
    arguments.insert(arguments.begin(), target.begin(), target.end());
    return RunProgram(programs_.client, arguments,
                      {.working_directory = folder_, .stdin_path = input});
  }

 private:
  RunResult Admin(std::vector<std::string> arguments) const {
    const std::vector<std::string> target = {"--no-defaults", "--socket=" + socket_, "-u", "root"};
    arguments.insert(arguments.begin(), target.begin(), target.end());
    return RunProgram(programs_.admin, arguments, {.working_directory = folder_});
  }

  // For the shell: in single quotes, a quote in it closed, escaped and
  // reopened.
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  MariadbPrograms programs_;
  std::string folder_;
  std::string data_;
  std::string temporary_;  // its own: servers side by side name their files alike
  std::string socket_;
  bool started_ = false;
};

}  // namespace vintrell

#endif  // _WIN32
#endif  // VINTRELL_TESTS_PRIVATE_MARIADB_H_
