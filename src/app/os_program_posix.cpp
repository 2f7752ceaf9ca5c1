/*
 * Passes the command line's words on unchanged and makes SIGINT and SIGTERM both call the one
 * function that InstallStopHandlers was given.
 */
#include <unistd.h>

#include <csignal>

#include "app/os_program.h"

namespace app::os_program {
namespace {

void (*stopping)() = nullptr;

extern "C" void OnStopSignal(int) {
  if (stopping != nullptr) stopping();
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void InstallStopHandlers(void (*stop)()) {
  // Set before the handlers go in, so that the first signal already finds it.
  stopping = stop;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void UseParentConsole() {}

bool HasTerminal() { return ::isatty(STDIN_FILENO) || ::isatty(STDERR_FILENO); }

}  // namespace app::os_program
