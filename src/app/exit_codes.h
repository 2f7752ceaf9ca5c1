// The exit codes of the programs around the game, one name each: the session and the
// desktop's and the page's programs (app/session.cpp, main.cpp, web/main.cpp) end with them,
// and the README's table lists them. The game's own codes (0, the DOS error codes, 100, 101, 106,
// 203) and the hosts' (254 for a key script or --max-ms at its end, 255 for a break, a
// closed window or a signal) come through pc::ProcessEnd and are passed on as they are.
#pragma once

namespace app {

inline constexpr int ExitNoWindow = 1;         // the window cannot be opened, or the build has none
inline constexpr int ExitNoDataDirectory = 2;  // the data directory cannot be made, filled or entered
inline constexpr int ExitUsage = 64;
inline constexpr int ExitDataDiffers = 65;  // a recording that is malformed, or made with other data
inline constexpr int ExitNoRecording = 66;  // a recording that cannot be read
inline constexpr int ExitSoftware = 70;     // an internal error
inline constexpr int ExitCannotCreate = 73;  // a recording or the replay's scratch copy cannot be made
inline constexpr int ExitDumpFailed = 74;   // also: the recording could not be written to its end

}  // namespace app
