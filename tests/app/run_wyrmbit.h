// Runs the built wyrmbit program with arguments and collects its exit code and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, size_t(in.gcount()));
  return bytes;
}

// stdin_text goes to the program's standard input.
inline RunResult RunWyrmbit(const std::vector<std::string>& args, const std::string& stdin_text = {}) {
  ScratchDir io;
  io.Write("stdin", stdin_text);
  std::string command = ShellQuoted(WYRMBIT_BINARY);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " <" + ShellQuoted((io.path() / "stdin").string()) + " >" + ShellQuoted((io.path() / "out").string()) +
             " 2>" + ShellQuoted((io.path() / "err").string());
  const int status = std::system(command.c_str());
  RunResult result;
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = ReadWhole(io.path() / "out");
  result.err = ReadWhole(io.path() / "err");
  return result;
}
