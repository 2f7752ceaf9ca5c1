// The exit codes of the program around the game; the game's own (0, the DOS error codes,
// 100, 101, 106, 203, 254, 255) come through pc::ProcessEnd.
#pragma once

namespace app {

inline constexpr int ExitUsage = 64;
inline constexpr int ExitDataDiffers = 65;  // a recording that is malformed, or made with other data
inline constexpr int ExitNoRecording = 66;  // a recording that cannot be read
inline constexpr int ExitSoftware = 70;
inline constexpr int ExitCannotCreate = 73;  // a recording or the replay's scratch copy cannot be made
inline constexpr int ExitDumpFailed = 74;   // also: the recording could not be written to its end

}  // namespace app
