// Ending the program.
#pragma once

#include <cstdint>

namespace runtime {

// Runs the exit procedures, closes the console and ends the process with code. No output.
[[noreturn]] void StopProgram(uint8_t code);

// The failure stop of a console or file step: the report "ZadOdodAravid NNN at SSSS:OOOO."
// and exit code NNN. The location names the failing service.
[[noreturn]] void StopWithFailure(uint16_t code, uint16_t location);

}  // namespace runtime
