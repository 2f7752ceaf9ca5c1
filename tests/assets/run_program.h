// The asset tests' programs run by the tests' one runner (support/run_program.h), with
// standard error merged into the text as a terminal shows it, and the files they read.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace assets_test {

struct Output {
  int exit = -1;
  std::string text;
};

// set_env: assignments such as "XDG_DATA_HOME=/tmp/x"; unset_env: names to take out.
inline Output Launch(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& set_env = {}, const std::vector<std::string>& unset_env = {}) {
  RunOptions options;
  options.set_env = set_env;
  options.unset_env = unset_env;
  options.errors_into_out = true;
  const RunResult run = RunProgram(program, args, options);
  return {run.code, run.out};
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void CopyDirectory(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace assets_test
