// The game played to its end. Called by the program of each build (the desktop's and the
// browser's) once the host is installed and the data directory entered.
#pragma once

#include <string>

namespace app {

struct GameEnd {
  int exit_code = 0;
  std::string message;  // what the game or a host ended with, or the internal error
  bool internal_error = false;
};

// An exception other than the process's end is an internal error (exit 70): the files the
// game had open are closed, so nothing it wrote is left half in a buffer.
GameEnd PlayProgram();

}  // namespace app
