// Runs a built program (the game, the picture tool) as a child process of a test and gives
// back how it ended and what it wrote. Called by every test that runs a whole program.
//
// No shell stands between: the arguments reach the program as they are. A program that
// runs past the time limit is killed, so a test of something that must end fails instead
// of hanging.
#pragma once

#ifdef _WIN32
#include <windows.h>
// windows.h names its calls by macros; this one would rename the file layer's own.
#undef SetCurrentDirectory
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#endif

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

#ifndef _WIN32
extern char** environ;
#endif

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

#ifndef _WIN32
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

#endif

}  // namespace run_program_detail

#ifndef _WIN32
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
#else
// Windows: the same through CreateProcessW, each word quoted as the C runtime reads a
// command line back into words, and every text in UTF-8 on our side.
namespace run_program_detail {

inline std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  return wide;
}

inline std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// Backslashes count only before a quote: 2n+1 of them stand for n and a literal quote.
inline std::wstring Quoted(const std::wstring& word) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

inline std::vector<std::string> HostEnvironment() {
  std::vector<std::string> env;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) env.push_back(Narrow(entry));
  FreeEnvironmentStringsW(block);
  return env;
}

struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  }
};

inline HANDLE Inheritable(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? FILE_APPEND_DATA : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace run_program_detail

inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options = {}) {
  namespace detail = run_program_detail;
  ScratchDir io;
  io.Write("stdin", options.stdin_text);
  RunResult result;
  const detail::Handle in{detail::Inheritable(io.path() / "stdin", false)};
  const detail::Handle out{detail::Inheritable(io.path() / "out", true)};
  const detail::Handle err{options.errors_into_out ? INVALID_HANDLE_VALUE : detail::Inheritable(io.path() / "err", true)};

  std::wstring command = detail::Quoted(detail::Wide(program));
  for (const std::string& arg : args) command += L" " + detail::Quoted(detail::Wide(arg));
  std::vector<std::string> kept;
  for (const std::string& entry : detail::HostEnvironment()) {
    const std::string_view name = detail::NameOf(entry);
    bool dropped = name.empty();
    for (const std::string& unset : options.unset_env) dropped = dropped || name == unset;
    for (const std::string& set : options.set_env) dropped = dropped || name == detail::NameOf(set);
    if (!dropped) kept.push_back(entry);
  }
  kept.insert(kept.end(), options.set_env.begin(), options.set_env.end());
  std::wstring environment;
  for (const std::string& entry : kept) environment += detail::Wide(entry) + L'\0';
  environment += L'\0';

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.handle;
  startup.hStdOutput = out.handle;
  startup.hStdError = options.errors_into_out ? out.handle : err.handle;
  PROCESS_INFORMATION process{};
  // Under Wine a start can fail for a moment while many processes start at once (ctest -j):
  // tried a few times before the run is a failure.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup,
                             &process) != 0;
  }
  if (!started) {
    result.err = "cannot start " + program + " (Windows error " + std::to_string(GetLastError()) + ")";
    return result;
  }
  const detail::Handle child{process.hProcess};
  const detail::Handle thread{process.hThread};
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(options.time_limit).count();
  if (WaitForSingleObject(child.handle, DWORD(limit)) == WAIT_TIMEOUT) {
    TerminateProcess(child.handle, 1);
    WaitForSingleObject(child.handle, INFINITE);
    result.timed_out = true;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(child.handle, &code);
    result.code = int(code & 0xFF);
  }
  result.out = io.Read("out");
  result.err = io.Read("err");
  return result;
}
#endif
