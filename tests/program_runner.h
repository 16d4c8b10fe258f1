// Runs the built vintrell program the way a shell would, for end-to-end
// tests: in a given directory, with standard output and standard error
// captured byte for byte, or standard output sent to a path of our choice.
#ifndef VINTRELL_TESTS_PROGRAM_RUNNER_H_
#define VINTRELL_TESTS_PROGRAM_RUNNER_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vintrell {

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output, unless it went elsewhere
  std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct RunOptions {
  std::string working_directory = ".";
  // Empty: capture. Otherwise standard output is opened on this path
  // ("-" closes it instead).
  std::string stdout_path = {};
  // When set, the child takes this user and group id before it runs.
  int run_as_id = -1;
  // NAME=VALUE settings added to the child's environment.
  std::vector<std::string> environment = {};
  // When set, the child's address space is limited to this many bytes.
  long address_space_limit = -1;
};

// Runs `program` with `arguments` and waits for it.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  char out_template[] = "/tmp/vintrell-out-XXXXXX";
  char err_template[] = "/tmp/vintrell-err-XXXXXX";
  const int out_fd = ::mkstemp(out_template);
  const int err_fd = ::mkstemp(err_template);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(options.working_directory.c_str()) != 0) ::_exit(126);
    if (options.stdout_path == "-") {
      ::close(1);
    } else if (!options.stdout_path.empty()) {
      const int fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::close(fd);
    } else {
      ::dup2(out_fd, 1);
    }
    ::dup2(err_fd, 2);
    ::close(out_fd);
    ::close(err_fd);
    for (const std::string& setting : options.environment) {
      ::putenv(const_cast<char*>(setting.c_str()));
    }
    if (options.address_space_limit >= 0) {
      const rlimit limit{.rlim_cur = static_cast<rlim_t>(options.address_space_limit),
                         .rlim_max = static_cast<rlim_t>(options.address_space_limit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.run_as_id >= 0 && (::setgid(static_cast<gid_t>(options.run_as_id)) != 0 ||
                                   ::setuid(static_cast<uid_t>(options.run_as_id)) != 0)) {
      ::_exit(125);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out_fd);
  ::close(err_fd);
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadWholeFile(out_template);
  result.err = ReadWholeFile(err_template);
  ::unlink(out_template);
  ::unlink(err_template);
  return result;
}

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PROGRAM_RUNNER_H_
