// How the process ends: the exit-procedure chain, the run-time error report, and the
// ProcessEnd that carries the exit code up to main().
//
// A DOS program ends by calling the exit procedures and then leaving for DOS. Here the
// leaving is a thrown ProcessEnd, caught by the program around the game (app/play_program.cpp),
// which writes its dumps and returns the code. Nothing below the game catches it.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct ProcessEnd {
  int code = 0;
  std::string message;  // for the terminal (stderr) only, e.g. "key script ended"; usually empty
};

using ExitRoutine = void (*)();

// The platform's exit chain: at every end of the process, while ExitProcedure is set, it is
// taken, cleared and called. A routine keeps the chain going by putting the previous
// routine back into ExitProcedure.
extern ExitRoutine ExitProcedure;

// Runs the exit chain, closes every open file and throws ProcessEnd{code, message}.
[[noreturn]] void Terminate(int code, std::string message = {});

// The platform's failure stop: writes "ZadOdodAravid NNN at SSSS:OOOO." and a line end
// through the console (and to standard error when the display is not in text mode),
// then Terminate(code, message). The location is a code of the failing service, not an
// address; the message (for standard error only) may say more, such as the file's name.
[[noreturn]] void RunError(uint16_t code, uint16_t location_segment, uint16_t location_offset,
                           std::string message = {});

// True while the process is ending: Terminate has begun. Hosts use it to stop waiting.
bool Ending();

void ResetProcess();

}  // namespace pc
