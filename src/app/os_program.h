// What the program around the game needs of its operating system beyond files: the
// command line's words, the stop signals, the terminal. os_program_posix.cpp and
// os_program_windows.cpp, one per system.
#pragma once

#include <string>
#include <vector>

namespace app::os_program {

// The command line's words in UTF-8 (Windows hands a program its words in the ANSI code
// page, which cannot hold every name).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// SIGINT and SIGTERM (Ctrl+C and a console's close on Windows) ask the host to stop.
void InstallStopHandlers(void (*stop)());

// Called first in main. The Windows program is a window program, which has no terminal
// of its own: started from one, it writes to that one. Its lines end in LF on every system.
void UseParentConsole();

// Whether a terminal shows what the program writes (after UseParentConsole).
bool HasTerminal();

}  // namespace app::os_program
