// Runs a built program (the game, the picture tool) as a child process of a test and gives
// back how it ended and what it wrote. Called by every test that runs a whole program.
//
// No shell stands between: the arguments reach the program as they are. A program that
// runs past the time limit is killed, so a test of something that must end fails instead
// of hanging.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

extern char** environ;

struct RunOptions {
  std::string stdin_text;                // the program's standard input
  std::vector<std::string> set_env;      // "NAME=value", added to (or replacing in) the test's environment
  std::vector<std::string> unset_env;    // names taken out of it
  bool errors_into_out = false;          // standard error into out, in the order written (as 2>&1)
  std::chrono::milliseconds time_limit = std::chrono::minutes(2);
};

struct RunResult {
  int code = -1;           // the exit code; -1 when a signal or the time limit ended it
  bool timed_out = false;  // killed at the time limit
  std::string out;         // standard output
  std::string err;         // standard error (empty with errors_into_out)
};

namespace run_program_detail {

inline std::string_view NameOf(std::string_view assignment) {
  return assignment.substr(0, assignment.find('='));
}

inline std::vector<std::string> Environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name = NameOf(*entry);
    bool dropped = false;
    for (const std::string& unset : options.unset_env) dropped = dropped || name == unset;
    for (const std::string& set : options.set_env) dropped = dropped || name == NameOf(set);
    if (!dropped) env.emplace_back(*entry);
  }
  env.insert(env.end(), options.set_env.begin(), options.set_env.end());
  return env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace run_program_detail

inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options = {}) {
  namespace detail = run_program_detail;
  ScratchDir io;
  io.Write("stdin", options.stdin_text);
  const std::string in = (io.path() / "stdin").string();
  const std::string out = (io.path() / "out").string();
  const std::string err = (io.path() / "err").string();

  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv = detail::Pointers(argv_strings);
  std::vector<std::string> env_strings = detail::Environment(options);
  std::vector<char*> env = detail::Pointers(env_strings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (options.errors_into_out) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  RunResult result;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot start " + program;
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!result.timed_out && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = io.Read("out");
  result.err = io.Read("err");
  return result;
}
