// Ending the program: the game's own ends (the quit, "File error!", Ctrl-Break), the
// failure stop of a console or file step, and the stop of a data-file step that names the
// file. Called by the game's modules and the run-time's services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Runs the exit procedures, closes every open file and ends the process with code. No output.
[[noreturn]] void StopProgram(uint8_t code);

// The failure stop of a console or file step: the report "ZadOdodAravid NNN at SSSS:OOOO."
// and exit code NNN. The location names the failing service; a message, for standard error
// only, may name the file.
[[noreturn]] void StopWithFailure(uint16_t code, uint16_t location, std::string message = {});

// A data file that cannot be kept whole: ends with the DOS code, and on standard error a
// line that names the file in its directory, the step and the reason (DOS error 101 is a
// full disk, 5 a file or directory that may not be written).
[[noreturn]] void StopForDataFile(uint16_t code, std::string_view fileName, std::string_view step);

// Ends with code and report (lines of DataFileFailure) on standard error, for a step that
// failed on more than one data file.
[[noreturn]] void StopWithReport(uint16_t code, std::string report);

// The line StopForDataFile prints, without stopping:
// "wyrmbit: DIR/NAME: STEP: REASON (DOS error N)".
std::string DataFileFailure(uint16_t code, std::string_view fileName, std::string_view step);

}  // namespace runtime
