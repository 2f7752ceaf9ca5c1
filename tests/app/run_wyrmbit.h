// The built wyrmbit program run by the tests' one helper (support/run_program.h), for the
// tests of the command line, the dump and the recordings.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, size_t(in.gcount()));
  return bytes;
}

// stdin_text goes to the program's standard input.
inline RunResult RunWyrmbit(const std::vector<std::string>& args, const std::string& stdin_text = {}) {
  RunOptions options;
  options.stdin_text = stdin_text;
  return RunProgram(WYRMBIT_BINARY, args, options);
}
